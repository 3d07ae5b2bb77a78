.ver 3
.enable substitution
.; With option km, Del marks the record deleted and the record stays open: the action line at its end says
.; "Neplatí", and Enter writes it with the mark and what was typed after Del. With hl:1, F4 asks for no condition.
@fill
%vst
na:1,km,hl:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

%
@show
bye
