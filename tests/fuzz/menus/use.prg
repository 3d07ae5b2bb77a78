.; damaged: m.xmn src.txt
.; A compiled cascade menu shown as a row and at a place, and its source compiled again.
_getkey k.txt
.onerr shown
.pdmen m.xmn
.shown:
.onerr placed
.pdmenxy 3,5,30,m.xmn
.placed:
.onerr compiled
.pdmenc src.txt,n.xmn
.pdmen n.xmn
;all read
.compiled:
bye
