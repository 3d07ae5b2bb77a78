.ver 3
.enable substitution
.; With "oz:4" a box asks at the end of each record whether to write it. The key script answers it: "n" for No,
.; Esc for Cancel, which goes back to the last field, and Enter for the default, Yes.
@fill
%vst
na:1,oz:4.
zbozi
.pr(xt Kód:;kod;xt  ;cena;)
/

%
@show
bye
