.ver 3
.enable substitution
.; The records of the related table that F1 offers are those not deleted, and the chosen line gives the record its
.; values even when a deleted record stands before it in the table.
.enable quiet
%cpo
zbozi
%
.disable quiet
_openw r zbozi
r.kod:="A0"
r.nazev:="Smazané"
r.cena=1
r.vm=1
_write r 0
r.vm=0
r.kod:="A1"
r.nazev:="Jablka"
r.cena=12.50
_write r 0
r.kod:="B2"
r.nazev:="Hrušky"
r.cena=20.00
_write r 0
_close r
_openw t (kod(re:4),nazev(re:10),jcena(dd:6:2)) polozky
_close t
%vst
.
polozky
.pr(xt Kód:;kod;xt  ;nazev;xt  Cena:;jcena;)
kod
.
zbozi


jcena
ad.
zbozi
jcena!
cena
kod


/

%
bye
