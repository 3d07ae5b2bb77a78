.ver 3
.enable substitution
.; F1 in a field with a list of values offers them; the one chosen goes into the field.
.enable quiet
%cpo
ukol
%
.disable quiet
_openw r ukol
_close r
%vst
.
ukol
.pr(xt Úkol:;nazev;xy 1,0 Stav:;stav;)
/

%
_openr r ukol
_read r 1
;'$strlen': 'r.nazev' 'r.stav'
_close r
bye
