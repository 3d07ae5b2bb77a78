.ver 3
.enable substitution
.; With the mouse a click on a field or a text of another group of the form goes on in that group, as Tab does,
.; and a click on the first group's text goes back. A click on the button of a date field opens the calendar.
@fill
_openw s (kod(re:4),den(nd)) sklad
s.kod:="A1"
s.den:="15.01.24"
_write s 0
_close s
%vst
na:1,mo:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

na:1,mo:1.
sklad
.pr(xy 3,0 Sklad:;kod;xt  ;den;)
/

%
;form '$form' changed '$vstak'
bye
