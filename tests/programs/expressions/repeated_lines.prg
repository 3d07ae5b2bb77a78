.; A line that runs again is not parsed again, and that must never show.
.es
i=0
.do(i < 4)
i+=1
.if(i == 1) v=1,w=1
.if(i == 2) v:="a",w:="b"
.if(i == 3) v:="x\"+\"y",w:=v
.if(i == 4) v=7,w=7.0
same?=v == w
quoted:="<'v'>"
v+=v
;'same' 'quoted' 'v'
.end_do
i=0
.do(i < 2)
i+=1
a=1+2*3
;'a'
.ver 1
.es
.end_do
.ver 3
f=factorial(10)
;'f'
bye
.factorial:(n)
result={n > 1?n*factorial(n-1):1}
.return(result)
.end_call
