.enable substitution
@load zak
@load mesta
%spo
.
zak
mesta
(cis(dd:4:0),psc(dd:5:0),kod(dd:5:0)) spoj
mesto!
nazev.
psc!
kod.

kod=kod+cis
/
%
@show spoj
%spo
na,qa:2.
zak
mesta
(cis(dd:4:0),psc(dd:5:0),stav(cc:3)) spoj
mesto!
nazev.


.co(stav=qa)
%
@show spoj
.onerr unsorted
%spo
.
zak
zak
spoj
jmeno.



%
;not reached
.unsorted:
;error '$filerr'
@show spoj
bye
