.; damaged: wide.txt narrow.txt wide.prg narrow.prg
.; may loop
.onerr failed
.openr16 wide.txt
.read line
.read line
.close
.openr8 narrow.txt
.read line
.read line
.close
x=cdpg("wide.txt","out1.txt")
x=cdpg("narrow.txt","out2.txt")
pip out3.txt=wide.txt/q5:98
@wide
@narrow
;all read
.failed:
bye
