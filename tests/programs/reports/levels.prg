.; Two levels of subtotals across page breaks, with a page foot. A sum may outgrow its field.
@fill
%tbn
zak
so,q5:18,zs:2,fo:14:60. out.txt
Tržby!
0
60
1
2
1
castka.
kraj,mesto.
1
.pr(xt strana;q10 r 1;)

.pr(xt Všechny kraje;xz r;)
.pr(xt Kraj;kraj r;)
.pr(xx   ;mesto r;)
.pr(xx     ;jmeno;castka:r:10:::14;)
.pr(xt   za;mesto;xc;castka r 0;)
.bpr
.se(castka > 100.00) .then
.pr(xt Hodně:;)
.pr(xt Málo:;)
.pr(xs 1 r 10;)
.epr
.pr(xt Celkem;xp r 12t;)
%
bye
