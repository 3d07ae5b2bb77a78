.; damaged: stored.rdf goods.rsd bill.rsd
.onerr failed
%cpo
goods
%
%cpo
bill
%
_openw b bill
_write b 0
_close b
_openw g goods
_write g 0
_close g
_openw s stored
s.title:="Pear"
s.note:="ripe"
s.price[1]=2.50
_write s 0
_close s
_openr s stored
_read s 1
x=s.total
t:=s.title
_close s
;all read
.failed:
bye
