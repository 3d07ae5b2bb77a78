.; Under a driver written for page printers in black and white, each page of a listing into a print file becomes a
.; BMP file of one bit to the pixel.
.setprn "mono.drv"
%lst
xx,tt,ce. p.out
two.txt
%
bye
