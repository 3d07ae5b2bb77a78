.; damaged: out.dbf
.onerr failed
_openrw g out.dbf
_read g 1
x=g.code+g.since
t:=g.title
_read g 2
_write g 2
_write g 0
_close g
;all read
.failed:
bye
