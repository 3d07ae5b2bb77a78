.; damaged: goods.rda goods.x__ bytitle.rda notes.rda bill.rda
.onerr failed
pip goods.rda/df
pip goods.x__/df
.call scan("goods")
.call scan("bytitle")
.call scan("goods.x01")
.call scan("notes")
_openr b bill
_read b 1
_list b
_close b
_openrw g goods.x01
_search g code == 4
g.code=40
_write g 1
_write g 0
_close g
_openrw n notes
_read n 2
t:=n.body+n.line
_savebig n.body body.txt
n.body:="another text"
n.line:="a line that has grown"
_write n 2
_write n 0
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
_list r
.end_do
_close r
.end_call
