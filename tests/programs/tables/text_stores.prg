.; A text goes into a field as the field's kind takes it: in a loop, and on a line that meets two tables under one name.
.enable substitution
_openw r (name(re:6),amount(dd:7:2),note(tx)) stores
i=0
.do(i < 4)
i+=1
r.name:="long name 'i'"
r.amount:="'i'.25"
r.note:="first 'i'"
_write r 0
.end_do
;'$strlen'
_close r
_openr r stores
_read r 2
;'r.name'|'r.amount'|'r.note'
_close r
j=0
.do(j < 2)
j+=1
.if(j == 1) _openw r (name(re:6),amount(dd:7:2)) first
.if(j == 2) _openw r (amount(dd:7:2),name(re:3)) second
r.name:="n'j'xyz"
r.amount:="1'j'"
;'r.name'|'r.amount'|'$strlen'
_close r
.end_do
bye
