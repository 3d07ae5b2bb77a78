.; damaged: all.xdf bill.rdf
.onerr failed
_openw b all.xdf(bill)
b.number=1
b.goods[1]:="Pear"
b.price[1]=2.50
_write b 0
_close b
_openr b bill
_read b 1
_list b
t:=b.goods[1]
_close b
_openw o other
_write o 0
_close o
;all read
.failed:
bye
