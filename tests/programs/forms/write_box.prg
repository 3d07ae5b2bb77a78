.ver 3
.enable substitution
.; With option oz:7 the box "Zapsat větu?" asks at the end of a record only when the record was changed: an untouched
.; record goes on without it and is not written.
_openw t (kod(re:4),mnoz(dd:2)) polozky
_close t
%vst
oz:7.
polozky
.pr(xt Kód:;kod;xt  Množství:;mnoz;)
/

%
_openr t polozky
;records: '$strlen'
.next:
_read +t
.ift $eof .goto done
;'t.kod' 't.mnoz'
.goto next
.done:
_close t
bye
