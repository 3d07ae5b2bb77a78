.ver 3
.enable substitution
.; A time of day is typed as hours, a dot and minutes, and each key is checked as it is typed: the 4 of "24", the 7
.; of "23.7" and of "2.7" (read as "02.7"), and a third digit of hours are refused; what was typed before stays.
_openw t (kod(re:4),cas(hm)) casy
_close t
%vst
.
casy
.pr(xt Kód:;kod;xt  Čas:;cas;)
/

%
_openr t casy
.dalsi:
_read +t
.ift $eof .goto konec
;'$strlen': 't.kod' 't.cas'
.goto dalsi
.konec:
_close t
bye
