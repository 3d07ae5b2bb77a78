.ver 3
.enable substitution
.; F1 in a date field opens the calendar on the field's date: the day chosen there is stored, and Esc leaves the
.; field as it was, empty or not. A date typed in refuses each key that no date goes on from: the "x" of "1x" and the
.; "3" of month 13.
_openw t (kod(re:4),den(nd)) dny
_close t
%vst
.
dny
.pr(xt Kód:;kod;xt  Den:;den;)
/

%
_openr t dny
.dalsi:
_read +t
.ift $eof .goto konec
;'$strlen': 't.kod' 't.den'
.goto dalsi
.konec:
_close t
bye
