.; Template lines place the items of a format; "zn" changes their mark, and "zk" shows how the answers are understood.
.enable substitution
@fill
%tbn
zak
hs:2,da,po,pt.
Nadpis


1
0
castka.
castka > 0.00
.bpr
.pr()
Jméno   Město      Částka

.pr(xt ---;)
        █
.epr
.bpr
.se(castka > 100.00)
.pr(jmeno;mesto;castka;)
█       █  |       █ Kč
.else
.pr(jmeno;)
  (█    )
.end
.epr
.pr(xt Celkem;castka r 0;)
%
;'$strlen' records, stopped: '$eof'
%tbn
zak
hs:2,da,zk,zn:35.
Nadpis


0
0
castka.
(.pr(castka:/:10t:200:9;xc;)
# za # vět
)
%
.onerr failed
%tbn
zak
hs:2,da.
Nadpis


0
0
!
(.pr(jmeno;)
█ █
)
%
.failed:
;error '$filerr'
bye
