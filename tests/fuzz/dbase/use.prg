.; damaged: out.dbf out.DBT
.onerr failed
_openrw g out.dbf
_read g 1
x=g.code+g.since
t:=g.title+g.note
_savebig g.note note.txt
_list g
_read g 2
g.note:="a note that has grown"
_write g 2
_write g 0
_close g
%cob
out.dbf
%
;all read
.failed:
bye
