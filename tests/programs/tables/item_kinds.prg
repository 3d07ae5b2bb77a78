.; Keys and conditions go by the values of the rarer kinds of item, not by their bytes.
.enable substitution
.enable quiet
_openw r (jmeno(re:4),b(c2:5),f(fp),o(os:4),i(re:4:-4),m(tx)) own
_openw d r= other.dbf
.call add("a",256,"x")
.call add("b",-2,"y")
.call add("c",3,"z")
_close r
_close d
%tri
own
b.
other.dbf
i-.
%
@ukaz own
@ukaz other.dbf
_openr r own
_search r b>0 && f==256;;'r.jmeno'
_search r b>0 && o "x";;'r.jmeno'
_openr d other.dbf
_search d i<100 && m "y";;'d.jmeno'
bye
.add:(name,number,text)
r.jmeno:=name
r.b=number
r.f=number
r.i=number
r.o:=text
r.m:=text
_move r d
_write r 0
_write d 0
.return
.end_call
