.; A laser printer's record area sets the lines of a page, and the pitch code 3 those of the rest of the page.
.setprn "laser.drv"
%lst
sb,ce. out.prn
lines.txt
%
%lst
sb,ce. pitch.prn
pitch.txt
%
bye
