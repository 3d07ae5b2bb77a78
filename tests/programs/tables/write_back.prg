.; Writes through a "<" link book into the linked table, here by way of its tree, and take back what they replace.
.enable substitution
_openw s (kod(dd:4),stav(dd:4)) sklad
s.kod=2
s.stav=20
_write s 0
s.kod=1
s.stav=10
_write s 0
_close s
%ind
sklad
sklad.x01
kod.
sklad
sklad.x02
stav.
%
_openrw v (kod(dd:4),kusy(dd:4),text(tx)) vydej>
sklad.x01<
kod.
stav>=kusy
stav=stav-kusy
/
v.kod=1
v.kusy=3
v.text:="kept"
_write v 0
;appended '$eof' '$filerr' 'v.stav'
v.kusy=8
v.text:="refused"
_write v 0
;refused '$eof' '$filerr' 'v.kusy' 'v.text'
v.kusy=10
_write v 1
;rewritten 'v.stav'
v.kod=2
_write v 1
;moved 'v.stav'
v.kod=3
v.kusy=-5
_write v 0
;added 'v.stav'
v.kod=1
v.kusy=1
_insert v 1
;inserted '$strlen' 'v.stav'
_read v 2
v.vm=1
_write v 2
;deleted 'v.stav'
_close v
_openr s sklad.x02
.more:
_read +s
.ift $eof bye
;'s.kod' 's.stav'
.goto more
