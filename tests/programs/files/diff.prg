.es
diff a.txt a.txt
;result '$filerr'
diff a.txt old\ out.txt
;result '$filerr'
diff x.txt y.txt xy.txt
;result '$filerr'
.call try("diff x.txt old")
bye
.try:(statement)
.onerr failed
'statement'
;'statement': done
.return
.failed:
;'statement': error '$filerr'
.end_call
