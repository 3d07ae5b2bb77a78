.es
off
.; A worker keeps the switches that it started with, so the program may change them while it sorts.
@fill left
atri(0,"left","n.")
i=0
.do(i < 3000)
i++
.disable local_lock
.enable local_lock
.end_do
.wait_thr
;sorted '$filerr'
@order left
bye
