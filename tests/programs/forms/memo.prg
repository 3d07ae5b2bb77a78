.ver 3
.enable substitution
.; A memo field of the form is edited in the text editor over the form's window: a typed key opens it and is its first
.; character, F2 keeps the text and Esc goes back to the form.
.enable quiet
%cpo
pozn
%
.disable quiet
_openw r pozn
_close r
%vst
na:0.
pozn
.pr(xt Kód:;kod;xy 1,0 Text:;text;)
/

%
_openr r pozn
_read r 1
;'$strlen': 'r.kod' 'r.text'
_close r
bye
