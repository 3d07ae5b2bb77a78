.ver 3
.enable substitution
;before
.newwin(1,1,10,40,0,"New")
;elsewhere
.xyz k 1,5,1,""
.oldwin()
.xy 3,5
;placed
.xyx 5,1,first, as it stands
.xyx 6,1,second
.roll 5,1,2,10,1,0
.win2(8,1,5,30,0,"")
.winsize(2,4,1,1)
.xyr 1,1,"margin"
.xywr 2,3,0,0,4,0,"cut off"
.win(14,1,3,40)
.subwin({0,0,100,50},{0,50,100,100})
.getwin(2)
.xyr 1,1,"right"
.wtest ld rd
;'$strlen' '$poc1' '$poc2'
bye
