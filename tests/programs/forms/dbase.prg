.ver 3
.enable substitution
.; A form over a dBase table: Ins, the typed values, F2 and Enter add one record; with "N" in place of Enter the
.; file stays as it was.
.enable quiet
_openw r (kod(re:4),nazev(re:10),cena(dd:6:2)) own
_openw d r= zbozi.dbf
r.kod:="A1"
r.nazev:="Jablka"
r.cena=12.50
_move r d
_write d 0
_close d
_close r
.disable quiet
%vst
na:1.
zbozi.dbf
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
/

%
%vst
na:1.
zbozi.dbf
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
/

%
bye
