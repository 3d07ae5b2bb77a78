.; Option lines, right and wrong.
.es
%lst
ce,so.
codes.txt
lines.txt
%
.onerr unknown
%lst
ce,qq.
%
.unknown:
;unknown code '$filerr'
.onerr low
%lst
q5:10.
%
.low:
;value too low '$filerr'
.onerr open
%lst
ce
%
.open:
;no full stop '$filerr'
bye
