.; Tags, repeated texts, value lists and separators by code, into UTF-16; a listing into the fixed output file.
@fill
%tbn
zak
hs:2,da,tg,po,pt,so,q5:19. utf16.txt
"b"
Nadpis
0
60
1
0
castka.
castka > 100.00

.pr(xt+1;jmeno ; 3;xt-1;xt"td x=1";castka 33d 0;xt-;xf::5 =;xy 1,4 pak;xc;xn 6 1 první;xs:1:r:8;)
.pr(xg 1;xz - r;)
%
.fix_output "fixed.txt"
%opt
ex,tb:59.
zak
jmeno castka en

castka < 0.00
%
bye
