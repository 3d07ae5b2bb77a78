.es
a=1+2*3
t:="abc"+up("def")
.if(a > 3 && t ~= "ABCDEF") b={a>1?2.50:3}
.do(a < 10)
a+=1
.end_do
;'a' 't[1:3]' 'b%r8'
.call twice(a)
_openrw g goods
_find g code>0 && title "Pear"
g.code+=a
_write g 0
_close g
.exit
.twice:(n)
n*=2
.end_call
