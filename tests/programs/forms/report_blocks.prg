.ver 3
.enable substitution
.; With option th the table's own print block is followed by two more, the one before the selection and the one for
.; the report, and the form runs as any other.
_openw t (kod(re:4),mnoz(dd:2),celkem(dd:2)) polozky
_close t
%vst
th:1.
polozky
.pr(xt Kód:;kod;xt  Množství:;mnoz;)
/
.co(celkem=mnoz*2)
.pr(xt Před výběrem)
.pr(xt Protokol)
%
_openr t polozky
_read t 1
;'$strlen': 't.kod' 't.mnoz' 't.celkem'
_close t
bye
