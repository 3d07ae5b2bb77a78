.es
off
@fill left
.begin_thr
tri absent|n.
tri left|n.
.end_thr
.wait_thr
;failed '$filerr'
@order left
bye
