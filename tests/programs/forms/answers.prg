.ver 3
.enable substitution
.; The answers at the end of a record: "K" writes it and ends the form; with "hu:2" Esc forgets what was typed and
.; the form goes on.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;)
/

%
%vst
na:1,hu:2.
zbozi
.pr(xt Kód:;kod;)
/

%
@show
bye
