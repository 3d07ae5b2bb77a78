.; damaged: zbozi.frm
.; The form comes from its file, compiled again from the lines kept there; Esc ends it.
.onerr failed
_getkey k.txt
%vst
na:1,ef.
zbozi.frm
zbozi
.pr(xt Jiný:;kod;)
/

%
;all read
.failed:
bye
