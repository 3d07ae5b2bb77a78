.ver 3
.enable substitution
.; One table shown in two groups. With "sv" a record corrected in the first group shows its new values in the
.; second, which stands on the same record; a group that enters a new record and is then handed a record by the
.; other group shows that record when it is entered again. Without "sv" each group keeps what it read.
@fill
%vst
na:1,sv.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

sv.
zbozi
.pr(xy 3,0 Také:;kod;xt  ;nazev;)
/

%
;changed '$vstak'
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

na:1.
zbozi
.pr(xy 3,0 Také:;kod;xt  ;nazev;)
/

%
@show
bye
