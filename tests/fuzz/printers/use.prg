.; damaged: graphic.drv escg.drv laser.drv print.txt
.; A text with drawn characters, pitch codes, a bar code and a picture printed through three drivers: one that draws
.; its characters, one that sends the line as graphics, and a laser printer.
.onerr drawn
.setprn "graphic.drv"
%lst
sb,ce. graphic.prn
print.txt
%
.drawn:
.onerr lines
.setprn "escg.drv"
%lst
sb,ce. escg.prn
print.txt
%
.lines:
.onerr laser
.setprn "laser.drv"
%lst
sb,ce. laser.prn
print.txt
%
.laser:
;all read
bye
