.ver 3
.enable substitution
.; One table with a memo field in two groups, with "sv": a memo typed in the first group and not yet written is
.; shown by the second, which stands on the same record, when the form goes on there. Nothing was written.
.enable quiet
%cpo
pozn
%
.disable quiet
_openw r pozn
r.kod:="K1"
r.text:="Stary"
_write r 0
_close r
%vst
na:1,sv.
pozn
.pr(xt Text:;text;xy 1,0 Kód:;kod;)
/

sv.
pozn
.pr(xy 3,0 Také:;kod;xt  ;text;)
/

%
_openr r pozn
_read r 1
;'$strlen': 'r.kod' 'r.text'
_close r
bye
