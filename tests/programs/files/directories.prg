.es
md a\b\c
md a\b
cd A\B
.open here.txt
.close
rd c
cd..
.call try("rd b")
.call try("cd nowhere")
cd ..\a\b\
.testfile here.txt
;found: '$filerr'
cd..\..
cd <>
.open memo.txt
.data in memory
.close
cd .
.testfile memo.txt
;on disk: '$filerr'
copy <>memo.txt a\
mou c:
;drive c: '$filerr'
mour q:
;drive q: '$filerr'
label c:disk
;label: '$filerr'
bye
.try:(statement)
.onerr failed
'statement'
;'statement': done
.return
.failed:
;'statement': error '$filerr'
.end_call
