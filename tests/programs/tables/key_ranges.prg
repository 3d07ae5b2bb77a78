.; A search by a key within a range, its ends stated or in brackets, finds what a look at every record finds, in a
.; table in order and bisected: ends on a record and between two, one or both beyond the table, and no room between.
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
r.id=zb(i,150)*0.5+0.5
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
lo=7.5
hi=8
.gosub look
lo=7.25
hi=7.75
.gosub look
lo=-5
hi=0.5
.gosub look
lo=75
hi=99
.gosub look
lo=8
hi=7.5
.gosub look
lo=75.5
hi=80
.gosub look
.; An end that is a text, then numbers again.
lo=74.5
top:="80"
.gosub tops
lo=1.5
top=2
.gosub tops
_close r
bye
.look:
_search r id >= 'lo' && id <= 'hi'
;'lo'..'hi' '$eof' '$strlen' <'r.name'>
_search r id > [lo] && id < [hi]
;('lo'..'hi') '$eof' '$strlen' <'r.name'>
_search r id <= [hi] && id >= [lo] && name == "n165"
;'lo'..'hi' n165 '$eof' '$strlen' <'r.name'>
_search r id >= [lo] && id <= [hi]
_search r id >= [lo] && id <= [hi]
;again '$eof' '$strlen' <'r.name'>
.return
.tops:
_search r id >= [lo] && id <= [top]
;'lo'..'top' top '$eof' '$strlen' <'r.name'>
.return
