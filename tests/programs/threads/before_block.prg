.; A worker that fails before a block is told by the .wait_thr after it; one that nobody waits for ends the run with 1.
.; test: exit 1
.es
off
@fill left
atri(2,"absent","n.")
.begin_thr
tri left|n.
.end_thr
.wait_thr
;failed '$filerr'
.begin_thr
tri left|n.
.end_thr
.wait_thr
;failed '$filerr'
atri(2,"absent","n.")
bye
