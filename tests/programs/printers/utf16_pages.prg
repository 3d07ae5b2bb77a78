.; A listing into a file in UTF-16: each page begins with a byte-order mark.
%lst
so,ce,fo:10:40,q5:19. u16.txt
a.txt
%
bye
