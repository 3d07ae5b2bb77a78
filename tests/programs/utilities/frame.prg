.; Where a utility takes its answers from, and what it leaves in $exstat and $stav.
.es
.enable quiet
%cpo
goods
%
_openw r goods
r.code=2
_write r 0
r.code=3
_write r 0
r.code=1
_write r 0
_close r
%tri
goods
code.
%
.call first("program lines")
tri @down.txt
.call first("a file")
tri goods|code.
.call first("the statement")

.onerr unknownKey
%tri
goods
nosuch.
never read
%
.unknownKey:
.disable quiet
;results '$exstat' '$stav'
.onerr noFile
tri @nosuch
.noFile:
;missing file '$filerr'
.onerr notBuilt
%grf
%
.notBuilt:
;not built '$filerr'
bye

.first:(source)
_openr r goods
_read r 1
code=r.code
_close r
.disable quiet
;'source': 'code'
.enable quiet
.end_call
