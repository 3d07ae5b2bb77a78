.es
off
@fill left
@fill right
key:="n-"
.begin_thr
%tri
left
n.
%
tri right|'key'.
.wait_thr
.; The second sort of one table waits for the first, and the test leaves the last job out.
tri right|word.
tri right|n.
tri left|n-.
.testfile missing.txt,1,0
tri left|n.
.ifnth(true) ;wrong
@order left
.end_thr
.wait_thr
;failed '$filerr'
@order left
@order right
bye
