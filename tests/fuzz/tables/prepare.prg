.es
%cpo
goods
%
%cpo
notes
%
%cpo
bill
%
_openw b bill
b.number=1
b.goods[1]:="Pear"
b.goods[2]:="Plum"
_write b 0
_close b
_openw g goods
_openw n notes
i=0
.do(i < 5)
i+=1
g.code=7-i
g.title:="item 'i'"
_write g 0
n.code=i
n.line:="line 'i'"
n.body:="the text of note 'i'"
_write n 0
.end_do
_close g
_close n
%ind
goods
goods.x01
code.
%
%ind
goods
bytitle
title.
code>0;
%
bye
