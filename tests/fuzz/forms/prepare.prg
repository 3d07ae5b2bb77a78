.es
%cpo
zbozi
%
_openw r zbozi
r.kod:="A1"
r.nazev:="první"
r.cena=12.50
_write r 0
_close r
.; The form is kept in its file as it is compiled.
_getkey k.txt
%vst
na:1,ef.
zbozi.frm
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
bye
