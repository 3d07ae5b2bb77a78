.ver 3
.enable substitution
.; The record checks, the block after the clauses, run over a record before it is written and before it is
.; discarded: here they compute the total. With option gb the field checks run as each field is entered: a check
.; that is met prints to the message line.
_openw t (kod(re:4),mnoz(dd:2),cena(dd:2),celkem(dd:2)) polozky
_close t
%vst
gb.
polozky
.se(mnoz>100).pr(xt Velké množství!)
.pr(xt Kód:;kod;xt  Množství:;mnoz;xt  Cena:;cena;xt  Celkem:;celkem;)
/
.co(celkem=mnoz*cena)
%
_openr t polozky
.dalsi:
_read +t
.ift $eof .goto konec
;'$strlen': 't.kod' 't.mnoz' 't.cena' 't.celkem'
.goto dalsi
.konec:
_close t
bye
