.ver 3
.enable substitution
.; With option rf the form has a window of its own, given in braces after the table line, with texts of its own
.; behind the screen, and a placement line puts the screen inside it. A window line without its braces is refused.
.; With option bp a line of five to eight colours stands before the screen.
@fill
%vst
na:1,rf.
zbozi
{.up|r2.3,0,6,40,0,"Zboží"}
.pr(xy 3,30 Sklad;)

{0,-1,-2,2,0}
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
/

%
.onerr nowindow
%vst
na:1,rf.
zbozi
3,10,6,40,0
.pr()

.pr(xt Kód:;kod;)
/

%
.nowindow:
;no window: '$filerr'
.onerr nocolours
%vst
na:1,bp.
zbozi
117,116,0,0,0,170
.pr(xt Kód:;kod;)
/

%
;colours read
%vst
na:1,bp.
zbozi
117,116
.pr(xt Kód:;kod;)
/

%
.nocolours:
;too few colours: '$filerr'
bye
