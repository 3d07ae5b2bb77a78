.ver 3
.enable substitution
.; A table line "r=" takes the structure of the data-file variable r. When the form leaves that group, the variable
.; holds the record as the form shows it, typed values and its number included; the file is not written.
@fill
_openw s (kod(re:4),pocet(dd:6)) sklad
s.kod:="A1"
s.pocet=5
_write s 0
_close s
_openrw r zbozi
_read r 3
%vst
na:1.
r=
.pr(xt Kód:;kod;xt  ;nazev;)
/

na:1.
sklad
.pr(xy 3,0 Sklad:;kod;xt  ;pocet;)
/

%
;variable 'r.kod' 'r.nazev'
_read +r
;next 'r.kod'
_close r
@show
bye
