.ver 3
.enable substitution
.; Del and Enter mark the record deleted, and stepping then passes over it. With "vm" the deleted record is shown,
.; and Del takes the mark away again.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

%
@show
%vst
na:1,vm.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

%
@show
bye
