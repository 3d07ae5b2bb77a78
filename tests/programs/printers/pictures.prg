.; A listing into a print file in page-printer mode leaves one picture for each page, and no print file; the picture
.; of "hp1" lies at the top of the first page only.
%lst
xx,tt,ce,hp1:0:20. p.out
red.bmp
frame.txt
%
bye
