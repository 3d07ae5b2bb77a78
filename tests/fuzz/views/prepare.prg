%cpo
bill
%
_openw b bill
b.number=1
b.goods[1]:="Pear"
b.price[1]=2.50
b.goods[2]:="Plum"
_write b 0
_close b
%kon
bill
bill
bill.rdv
%
del bill.rda
bye
