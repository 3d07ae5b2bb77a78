.ver 3
.enable substitution
.; F1 on a field of a code list offers its values: the chosen one is stored, and after Esc the field keeps its value.
.enable quiet
%cpo
sklad
%
.disable quiet
_openw r sklad
r.nazev:="Hrušky"
r.stav=1
_write r 0
_close r
%vst
na:1.
sklad
.pr(xt Zboží:;nazev;xy 1,0 Stav:;stav;)
/

%
_openr r sklad
_read r 1
;'r.nazev' 'r.stav'
_close r
bye
