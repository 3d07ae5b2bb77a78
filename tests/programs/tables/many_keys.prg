.; More keys than a bisection places a record by: the keys behind them are tested record by record, so that a
.; search finds what a plain scan finds.
.enable substitution
.enable binary_search
_openw w (a(dd:2),b(dd:2),c(dd:2),d(dd:2),e(dd:2),f(dd:2)) five
i=0
j=0
.do(i < 60)
i+=1
j+=1
.if(j == 3) j=0
w.a=1
w.b=2
w.c=3
w.d=0
.if(i > 30) w.d=1
w.e=4
w.f=j
_write w 0
.end_do
_close w
.enable quiet
%tri
five
a,b,c,d,e,f.
%
.disable quiet
_openr r five
k=0
.do(k < 4)
_search r a==1 && b==2 && c==3 && d==1 && e==4 && f=='k'
.ift $eof ;search 'k' none
.iff $eof ;search 'k' '$strlen' 'r.d' 'r.f'
_rewind r
_find r a==1 && b==2 && c==3 && d==1 && e==4 && f=='k'
.ift $eof ;find 'k' none
.iff $eof ;find 'k' '$strlen' 'r.d' 'r.f'
k+=1
.end_do
_close r
bye
