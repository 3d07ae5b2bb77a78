%cpo
goods
%
_openw g goods out.dbf
g.code=12.50
g.title:="Pear"
g.since=5.3.2024
g.note:="ripe and sweet"
_write g 0
_write g 0
_close g
bye
