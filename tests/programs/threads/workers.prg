.es
off
@fill left
@fill right
atri(0,"left","n.")
atri(3,"right","word.")
atri(3,"right","n-.")
.wait_thr
;failed '$filerr'
@order left
@order right
.open answers.txt
.data right
.data byword
.data word.
.close
aind(1,"answers.txt")
.wait_thr
;failed '$filerr'
.onerr refused
atri(10,"left","n.")
.refused:
;'$filerr'
.; Leaving waits for a running worker.
atri(2,"left","n-.")
bye
