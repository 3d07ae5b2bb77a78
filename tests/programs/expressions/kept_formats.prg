.; Substitutions with a format inside quoted texts, whose lines keep their forms: numbers and texts laid out, cut and
.; filled, a variable that changes its kind or its value between rounds, and a width that is computed.
.ver 3
.enable substitution
k=0
w=5
q=0
t:="ab"
f=1
.do(k < 6)
  k+=1
  n=k*1111-2000
  a:="<'n%8'><'n%z6'><'n%r9'><'n%c9'><'n%l9'><'n%'>"
  b:="<'t%r6'><'t%c7'><'t%1'><'t%x5'><'f%3'><'t%{w}'>"
  c:="<'q%4'>"
  "'a'"
  "'b'"
  "'c'"
  t:=t+"c"
  .if(k == 3) q=7 .else q:="q'k'"
  .if(k == 4) t=42
.end_do
bye
