.; Each utility that has a statement for running on a thread.
.es
off
@load zak
@load mesta
asum(1,"sum.txt")
aspo(2,"join.txt")
azuz(3,"copy.txt")
.wait_thr
aari(1,"double.txt")
.wait_thr
;failed '$filerr'
@show souc
@show spoj
@show kopie
bye
