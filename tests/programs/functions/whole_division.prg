.; Whole division of numbers in variables and expressions, of every sign and place, and its use inside a text.
.enable substitution
a=17
b=-5
c=7.50
d=2.25
e=0
m=-1
n=dc(a,b)
;dc(a,b) 'n'
n=zb(a,b)
;zb(a,b) 'n'
n=dc(-a,5)
;dc(-a,5) 'n'
n=zb(-a,5)
;zb(-a,5) 'n'
n=dc(c,d)
;dc(c,d) 'n'
n=zb(c,d)
;zb(c,d) 'n'
n=zb(-c,d)
;zb(-c,d) 'n'
n=zb(c,2)
;zb(c,2) 'n'
n=dc(a,e)
;dc(a,e) 'n'
n=zb(a,e)
;zb(a,e) 'n'
n=dc(a,m)
;dc(a,m) 'n'
n=zb(a,m)
;zb(a,m) 'n'
n=dc(e,a)+zb(e,c)
;dc(e,a)+zb(e,c) 'n'
n=zb(a*3+1,b)+dc(zb(a,10),2)
;zb(a*3+1,b)+dc(zb(a,10),2) 'n'
n=abs(b)*sgn(b)+abs(-c)
;abs(b)*sgn(b)+abs(-c) 'n'
i=0
s:=""
.do(i < 12)
i+=1
s:=s+cu("ABCDEFGHIJ",zb(i,10)+1,1)
.end_do
;letters 's'
t:=cu("aαβγ",2,2)+cu("αβγ",1,1)+cu("αβγ",2,1)+cu("",1,1)+cu("čřž",3,1)+cu("xyz",0,2)+cu("xyz",3,5)+"|"
;parts 't'
bye
