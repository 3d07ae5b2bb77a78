.ver 3
.enable substitution
.; A form of two tables, one below the other. Tab goes on to the second table, whose number "$form" gives, and
.; Shift+Tab back to the first; each keeps its record and the field it was left on. Only the table whose record was
.; written counts as changed, and "$dp" is 1 after the current group was drawn. At the end of a record the digit of
.; another group writes the record and goes on in that group; with "es" the form ends only from the group it names,
.; and Esc elsewhere goes there first.
@fill
_openw s (kod(re:4),pocet(dd:6)) sklad
s.kod:="A1"
s.pocet=5
_write s 0
_close s
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

na:1.
sklad
.pr(xy 3,0 Sklad:;kod;xt  ;pocet;)
/

%
;form '$form' changed '$vstak' shown as current '$dp'
%vst
na:1,es:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

na:1.
sklad
.pr(xy 3,0 Sklad:;kod;xt  ;pocet;)
/

%
;form '$form' changed '$vstak'
@show
bye
