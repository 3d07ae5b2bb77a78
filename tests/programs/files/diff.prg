.es
diff a.txt a.txt
;result '$filerr'
diff a.txt old\ out.txt
;result '$filerr'
diff x.txt y.txt xy.txt
;result '$filerr'
.; Lines that begin with a form feed, the heads of printed pages, are no difference.
diff pages1.txt pages2.txt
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
