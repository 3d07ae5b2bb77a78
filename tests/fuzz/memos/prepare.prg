%cpo
goods
%
_openw g goods out.dbf
_close g
del out.DBT
.bopenrw #1,out.dbf
.bwrite #1,0,245#1
.bclose #1
.bopenw #1,out.FPT
.bwrite #1,0,8^4,0#2,64^2
.bsize #1,512
.bclose #1
_openrw g out.dbf
g.code=12.50
g.title:="Pear"
g.note:="ripe and sweet"
_write g 0
g.note:="a second note, somewhat longer than the first one"
_write g 0
_close g
bye
