.es
%cpo
goods
%
%cpo
notes
%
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
