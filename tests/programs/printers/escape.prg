.; A mode-1 driver: the reset, the page start, converted characters and the strings that switch sets.
.setprn "esc.drv"
%lst
sb,ce. out.prn
a.txt
%
bye
