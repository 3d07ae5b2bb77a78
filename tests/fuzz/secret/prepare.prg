.password abcd
%cpo
goods
%
_openw g goods
i=0
.do(i < 5)
i+=1
g.code=7-i
g.title:="item 'i'"
_write g 0
.end_do
_close g
%ind
goods
goods.x01
code.
%
bye
