.ver 3
.enable substitution
.; With option mo a field with a list of values has a button: a click on it offers the values, and a click on
.; another field goes there.
.enable quiet
%cpo
ukol
%
.disable quiet
_openw r ukol
_close r
%vst
mo:1.
ukol
.pr(xt Úkol:;nazev;xy 1,0 Stav:;stav;)
/

%
_openr r ukol
_read r 1
;'$strlen': 'r.nazev' 'r.stav'
_close r
bye
