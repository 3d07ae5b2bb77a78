;kept
.setfnt 0,16
.frame 3,2,x10j
.setwtext "Faktury"
.setclock 1,60
.noclock
.video 20,7
bye
