.ver 3
.enable substitution
.; test: exit 1
.; Answers in the program's own lines that name no table are errors with their line.
.onerr failed
next:="index"
%tri
;
%
;not reached
.index:
.onerr failed
next:="statement"
%ind
"
%
.statement:
.onerr failed
next:="quote"
_openr r ;
.quote:
.onerr failed
next:="empty"
_openr r "
.empty:
.onerr
.; An empty answer only ends the utility.
%tri

%
;after the empty answer
.; Unhandled, the error ends the program with its message.
_openr r ;
;not reached
bye
.failed:
;'$filerr' '$poc1'
.goto 'next'
