.; A loop that runs from compiled steps passes over the lines of .ifnth while a script of threads is being written,
.; and runs them before and after it.
.ver 3
.enable substitution
k=0
n=0
.do(k < 10)
  k+=1
  .ifnth(k > 2) n+=1
.end_do
;outside 'n'
.begin_thr
k=0
.do(k < 10)
  k+=1
  .ifnth(k > 2) n+=100
  .if(k > 2) n+=1
.end_do
.end_thr
.wait_thr
;inside 'n'
k=0
.do(k < 10)
  k+=1
  .ifnth(k > 2) n+=1000
.end_do
;after 'n'
bye
