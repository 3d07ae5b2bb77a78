.; damaged: ZAK.grd grd4
.; The grid reads its layout and its texts as it starts, and Esc ends it.
.onerr failed
_getkey k.txt
grd ZAK
;all read
.failed:
bye
