.; A running head wider than the line is shown and ends the run with its error.
.onerr failed
%nak
so. out.txt
a.txt
%
;not reached
bye
.failed:
.enable substitution
;error '$filerr'
bye
