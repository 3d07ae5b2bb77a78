.; Substitutions inside a quoted text that compute: a width in braces, a range of characters, a number computed from
.; the name, each as the line read afresh would give it, round after round; and a range that counts, which is an error.
.; test: exit 1
.ver 3
.enable substitution
w=6
t:="abcdefgh"
i=41
k=0
a:=""
.do(k < 3)
  k+=1
  w+=1
  a:=a+"<'t%{w}'><'t%r{w}'><'t[2:4]'><'t[k:5]%r6'><'i+1'><'i*k-3'><'i%z{w}'><'k[1:1]'>"
.end_do
;'a'
x:="<'t[0,2]'>"
;'x'
bye
