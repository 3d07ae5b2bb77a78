.; A damaged record fails alone. The sort tells where each run of them begins, and leaves the table as it is.
.enable substitution
_openr r t
.onerr read
_read r 2
.read:
;'$filerr'
_read r 4
;'r.jmeno'
_close r
.onerr sort
%tri
t
jmeno-.
%
.sort:
;'$filerr'
bye
