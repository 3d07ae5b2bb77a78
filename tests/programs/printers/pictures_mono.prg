.; A driver written for a printer of one colour (mode 5) leaves each page as a black-and-white BMP picture.
.setprn "mono.drv"
%lst
xx,tt,ce. p.out
frame.txt
%
bye
