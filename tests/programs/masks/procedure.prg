.ver 3
.enable substitution
.; A single input at a place: a typed character replaces the value, Enter stores it.
s:="Praha"
.rd 5,10,s,20
;s='s' key '$strlen' length '$filerr' changed '$eof'
.; With .er first, the fields are edited as they are registered. Left and Right move within a row, and a
.; click on the field being edited is End, elsewhere Enter.
n:="a"
m:="b"
.cf
.er
.rda 8,2,n,6
.rda 8,20,m,6
;n='n' m='m' left '$nul' at '$exstat' key '$strlen'
.dr
.; A mask written as a procedure: the first call only collects its fields, the next one shows them, and in edit
.; mode the call edits them. .gta finds a field by its name, in either case.
.cf
.bglobal
p:="jedna"
q:="dva"
r=3
.eglobal
.call form()
;collected
.call form()
.er
.call form()
;p='p' q='q' r='r' at '$exstat'
.call goform()
;by name: r='r' at '$exstat' key '$strlen'
.onerr noname
.gta ""
.noname:
;no name: '$filerr'
.onerr nofield
.gta jinde
.nofield:
;no such field: '$filerr'
bye
.form:()
.ba Kod
.rda 12,2,p,8
.rda 12,20,q,8
.rda 13,2,r,4
.end_call
.goform:()
.gta KOD
.end_call
