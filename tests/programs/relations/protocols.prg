.; The join's protocol, foreign files, a program through a link, and a virtual relation.
@load zak
@load mesta
%spo
je,tv,zk.
zak
mesta
(cis(dd:4:0),psc(dd:5:0)) spoj
mesto!
nazev.

cis,jmeno.


%
%roz
.
{(a re:2),(n re:2)} ciz.txt"
(a(re:2),n(dd:4:0)) cil
;
/

%
@show cil
%ari
.
zak>
mesta
nazev!
mesto.
castka=psc
%
%dat
cheb
;
%
bye
