.ver 3
.enable substitution
.; Keys of the form without a field of their own. Shift+PgDn and Shift+PgUp step ten records at a time, as far as
.; there are records. Ctrl+Ins gives the field the value it had in the record the form stood on before, here the
.; name of A1 for B2. Shift+F1 in a field whose clause names a group (fg:2) shows that group over the form until a
.; key is pressed, which types nothing; then the form is as it was.
@fill
_openw s (kod(re:4),pocet(dd:6)) sklad
s.kod:="S1"
s.pocet=5
_write s 0
_close s
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
@show
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  Název:;nazev;)
kod
fg:2.
/


/

na:1.
sklad
.pr(xt Sklad:;kod;xt  Počet:;pocet;)
/

%
bye
