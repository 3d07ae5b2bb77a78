.; A search by a key compared with a variable in brackets finds what the value in quotes finds, in a table in order
.; and bisected, whatever the variable holds: a whole number, one with places, one that no record has, or a text.
.ver 3
.enable substitution
.enable quiet
.open k.rsd
.data "k"
.data "id dd 7 1"
.data "name re 8"
.data "$"
.close
%cpo
k
%
_openw r k
i=0
.do(i < 300)
i+=1
r.id=i*0.5
r.name:="n'i'"
_write r 0
.end_do
_close r
%tri
k
id.
%
.enable binary_search
_openr r k
w=1
.gosub look
w=7.5
.gosub look
w=7.25
.gosub look
w=150
.gosub look
w=150.5
.gosub look
w=0
.gosub look
w=-2
.gosub look
.; The same statement again once the variable holds a text, and a number once more.
w:="40"
.gosub look
w=2
.gosub look
t:="40"
_search r id == [t]
;text '$eof' '$strlen' <'r.name'>
_close r
.; A text field compared with a text variable matches it exactly, also where it bisects by the name.
%tri
k
name.
%
_openr r k
t:="n15"
.gosub named
t:="N15"
.gosub named
t:="n15 "
.gosub named
t:="n1"
.gosub named
t:="n300"
.gosub named
t:="n301"
.gosub named
_close r
bye
.named:
_search r name == [t]
;name <'t'> '$eof' 'r.id'
.return
.look:
_search r id == [w]
;['w'] '$eof' '$strlen' <'r.name'>
_search r id == 'w'
;'w' '$eof' '$strlen' <'r.name'>
.return
