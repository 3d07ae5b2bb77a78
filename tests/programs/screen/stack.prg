.ver 3
.enable substitution
;base
.okno(1,2,2,5,20,0,up|r1)
;one
.okno(2,4,8,5,20,0,up|r2|sh)
;two
.okno(3,6,14,5,20,0,up|r1)
;three
.zhasni(2)
.xyz k 1,20,1,""
.rozni(2)
.movwin 5,30
.xyz k 1,20,1,""
.zrus(1)
.zrus(2)
.remwin()
bye
