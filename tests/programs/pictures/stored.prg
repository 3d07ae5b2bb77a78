.; Pictures kept in a table's items: their size, depth and kind, and drawn on the screen. A value that is no picture
.; has size 0 and draws nothing; one that does not decode is error 400.
.enable substitution
_openw r (name(tx),pict(ob)) obrazky
_loadbig r.pict red.bmp
_pictsize r.pict
;'$poc1' x '$poc2', '$strlen' bits, kind '$stav'
_show r.pict,10,20
_show r.pict,10,20,48,96
_loadbig r.pict note.txt
_pictsize r.pict
;'$poc1' x '$poc2', kind '$stav'
_show r.pict,0,0
_loadbig v red.bmp
_pictsize v
;memory file: '$poc1' x '$poc2'
.onerr odd
_show r.pict,1,2,3
;not reached
.odd:
;error '$filerr'
.onerr damaged
_loadbig r.pict bad.bmp
_show r.pict,0,0
;not reached
.damaged:
;error '$filerr'
_close r
bye
