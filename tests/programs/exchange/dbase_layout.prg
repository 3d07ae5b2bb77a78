.ver 3
.enable substitution
.; Own tables made with the definitions that %cob writes for dBase files: the records keep every field.
%cob
uu.dbf
%
%cob
ll.dbf
%
_openw r uu t
r.name:="Čáp"
r.born=ad(31.01.2020,0)
_write r 0
r.name:="Eva"
r.born=ad(29.02.2024,0)
_write r 0
_close r
_openr r uu t
.uu:
_read +r
.ift $eof .goto uudone
b:=ed(r.born,4)
;'r.name' 'b'
.goto uu
.uudone:
_close r
.; Imported, and then written, with a logical field last.
%cmt
ll.dbf
ll
ll t2
;
.co()
%
_openrw r ll t2
r.name:="Ivo"
r.born=ad(31.01.2020,0)
r.ok:="T"
_write r 0
_close r
_openr r ll t2
.ll:
_read +r
.ift $eof .goto lldone
b:=ed(r.born,4)
;'r.name' 'b' 'r.ok'
.goto ll
.lldone:
_close r
.; The dBase files themselves, for the check.
_openrw r ll.dbf
r.name:="Olga"
r.born=ad(29.02.2024,0)
r.ok:="T"
_write r 0
_close r
_openr s uu t
_openw r uu out.dbf
.copy:
_read +s
.ift $eof .goto copied
_move s r
_write r 0
.goto copy
.copied:
_close r
_close s
bye
