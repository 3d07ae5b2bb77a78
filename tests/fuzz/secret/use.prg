.; damaged: goods.rda goods.x__
.onerr failed
.password abcd
_openr g goods
_read g 2
_list g
_close g
_openrw g goods.x01
_search g code == 4
x=g.code
g.code=40
_write g 1
g.code=0
_write g 0
_read g 1
_close g
%ind
goods.x__
%
;all read
.failed:
bye
