.; damaged: out.dbf out.FPT
.onerr failed
_openrw g out.dbf
_read g 1
t:=g.title+g.note
_savebig g.note note.txt
_list g
_read g 2
g.note:="a note that has grown well beyond the length it had before"
_write g 2
_write g 0
_close g
;all read
.failed:
bye
