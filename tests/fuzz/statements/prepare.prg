%cpo
goods
%
_openw g goods
g.code=1
g.title:="Pear"
_write g 0
_close g
bye
