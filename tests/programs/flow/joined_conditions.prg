.; Conditions joined by "and" and "or", turned and grouped, in a loop that runs from compiled steps and in one that
.; runs line by line beside a function call: both count alike, under either rule of the connectors.
.ver 3
.enable substitution
pass=0
.do(pass < 4)
pass+=1
.if(pass == 3) .ver 1
a=0
b=0
c=0
d=0
k=0
.if(pass == 2 || pass == 4) .goto alone
.do(k < 40)
k+=1
.if(k > 38 && k < 30 || k == 5) a+=1
.if(k < 5 || k > 20 && k < 25) b+=1
.if(!(k > 3 && k < 37) || k == 20) c+=1
.if((k < 10 || k > 30) && !(k == 5)) d+=1
w=abs(k)
.end_do
.goto shown
.alone:
.do(k < 40)
k+=1
.if(k > 38 && k < 30 || k == 5) a+=1
.if(k < 5 || k > 20 && k < 25) b+=1
.if(!(k > 3 && k < 37) || k == 20) c+=1
.if((k < 10 || k > 30) && !(k == 5)) d+=1
.end_do
.shown:
;'pass': 'a' 'b' 'c' 'd'
.end_do
bye
