.es
n=2
.open a.txt
.open #n,b.txt
.data "quoted; 'n'";.data bare; text
.data #2 @say "hi"@
.datax #n "as it"; stands
.write "no "
.write "break"
.data
.edt #2
  .end 'n'
.label:
.ddt
.enable data
last
.close
.close #2
.opena a.txt
.data appended at '$strlen'
.close
.openr #1 a.txt
.more:
.read #1 line
.iff $eof ;'$strlen' 'line'
.iff $eof .goto more
;end '$strlen' ['line']
.testfile missing.txt
;missing '$filerr'
.testfile b.txt
;file '$filerr'
.testfile .
;directory '$filerr'
.openl #3 b.txt,first
;'$exstat' 'first'
.onerr busy
.open #1 c.txt
.busy:
;'$filerr'
.onerr closed
.data #5 x
.closed:
;'$filerr' on line '$poc1'
.onerr absent
.openr #5 missing.txt
.absent:
;'$filerr'
.onerr unwritable
.open #5 no\such\directory.txt
.unwritable:
;'$filerr'
bye
