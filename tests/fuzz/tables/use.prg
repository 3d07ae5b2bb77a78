.; damaged: goods.rda goods.x__ bytitle.rda notes.rda
.onerr failed
.call scan("goods")
.call scan("bytitle")
.call scan("goods.x01")
.call scan("notes")
_openrw g goods.x01
_search g code == 4
g.code=40
_write g 1
_write g 0
_close g
_openrw n notes
_read n 2
t:=n.body+n.line
n.line:="a line that has grown"
_write n 2
_close n
%tri
goods
title-.
%
;all read
.failed:
bye
.scan:(name)
.es
_openr r 'name'
i=0
.do(i < 8)
i+=1
_read +r
.ift $eof .break
x=r.code
.end_do
_close r
.end_call
