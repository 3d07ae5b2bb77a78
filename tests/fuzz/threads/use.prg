.; damaged: copy.txt sum.txt
.onerr failed
azuz(1,"copy.txt")
asum(2,"sum.txt")
.wait_thr
.begin_thr
%tri
zak
mesto.
%
.testfile kopie.rda,0,0,0,0,0
.end_thr
.wait_thr
;all read
.failed:
bye
