.; A listing into a print file in page-printer mode leaves one picture for each page, and no print file.
%lst
xx,tt,ce. p.out
frame.txt
%
bye
