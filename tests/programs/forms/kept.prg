.ver 3
.enable substitution
.; With "ef" the compiled form is kept in a file: the first run writes it, the second shows the same screen from it and
.; passes over its own lines, here a screen of its own. A file without the framing is error 206 and stays as it was.
@fill
.call form()
.call other()
.onerr damaged
.open broken.frm
.data "nothing of a form"
.close
%vst
ef.
broken.frm
zbozi
.pr(xt Kód:;kod;)
/

%
.damaged:
;error '$filerr'
bye
.form:()
%vst
na:1,ef.
zbozi.frm
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

%
.return
.end_call
.other:()
%vst
na:1,ef.
zbozi.frm
zbozi
.pr(xt Jen kód:;kod;)
/

%
.return
.end_call
