.ver 3
.enable substitution
.; With option je a condition that no record meets says "Nenalezen!", and the form goes on over all records from the
.; first instead of asking again: what is typed next goes into the first record.
@fill
%vst
na:1,je.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
@show
bye
