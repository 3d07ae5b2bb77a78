.; A NUL that a change puts into a text already read becomes a blank for every later reader.
.ver 3
.enable substitution
t:="abcd"
n=strl(t)+t1(t,"c")
;read 'n'
t:="ab"+char(0)+"d"
n=t1(t," ")
w:=t+"|"
m=t1(w," ")
;stored 'n' 'm' 'w'
t:="xy"
n=t1(up(t)," ")
t+=char(0)+"z"
n=t1(t," ")
w:=t+"|"
m=t0(w,"y z")
;joined 'n' 'm' 'w'
i=0
hits=0
.do(i < 4)
i+=1
t:="r'i'"
n=t1(t," ")
.if(i = 2) t:="r"+char(0)+"2"
hits=hits+t1(t," ")+strl(t)
.end_do
;rounds 'hits'
bye
