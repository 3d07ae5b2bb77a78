.ver 3
.enable substitution
.; With "pr" named the form marks the records it writes with the station; when it ends it lists them under the
.; table's heading, the corrected ones first and then the added ones, and clears the marks.
@fill
%vst
na:1,pr.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
;changed '$vstak', at '$strlen'
.; The marks are gone: a second run lists nothing, and has changed nothing.
%vst
na:1,pr.
zbozi
.pr(xt Kód:;kod;)
/

%
;changed '$vstak'
bye
