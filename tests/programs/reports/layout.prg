.; The layout form places captions, texts and fields; each row of the layout is a line of its own.
.; Its window, 40 by 10 cells, is centred on the screen with its frame and title, and takes the output that follows.
.enable substitution
@fill
%tbn
zak
hs:2,da,po,pt.
Nadpis


1
0
castka.
castka > 1000.00
.bpr
.gpl(7,0,0,0,-1, 101 0,0,400,100 Adresy, 1 2,0,30,1, 4 0,1,20,1(10u) Jméno: |jmeno, 5 0,2,20,1 Město: |mesto, 0)
.epr
%
;after
.xyz k 1,20,1,""
