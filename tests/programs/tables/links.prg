.; A linked table's record follows its master.
.enable substitution
@napln
_openw o (cis(dd:6),kusu(dd:3)) obj
o.cis=3
o.kusu=5
_write o 0
o.cis=8
_write o 0
_close o
_openr o obj>
zak
cis.
_read o 1
;'o.kusu' 'o.jmeno' 'o.zak.castka'
_read o 2
;['o.jmeno']
o.cis=1
_refr o
;'o.jmeno' 'o.text'
_close o
bye
