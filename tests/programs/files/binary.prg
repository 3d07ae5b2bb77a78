.es
.bopenw #1,"a.bin"
t:="xy"
n=0-2
.bwrite #1,0,258#2,258^2,"AB"
.bwrite #1,-1,n^2,(1+2)*2#1,1.5!8,t:3
.bset #1,20,42#3
.bfind #1,0,0,"AB"
;found at '$strlen'
.bfind #1,0,5,"AB"
;found at '$strlen'
.bclose #1
.bopenr ##,a.bin
;slot '$filerr', size '$strlen'
.bread 0,a#2,b^2,s:2
.bread -1,c^2,d#1,e!8
.bread 6,f#2
.bread 21,rest:10
;'a' 'b' 's' 'c' 'd' 'e' 'f' 'rest'
.bshowh 0,6
.bshowd 4,2
.bopenw #2,b.bin
.bmove #0,0,#2,0,23
.bcomp #0,0,#2,0,23
;equal '$strlen' '$eof'
.bwrite #2,7,"!"
.bcomp #0,0,#2,0,23
;equal '$strlen' '$eof'
.bmove #2,0,#2,1,6
.bsize #2,8
m@="abcd"
.bwrite m,3,"XYZ"
.bread m,2,s:3
;memory 's'
.call try(".bread 22,a#2")
.call try(".bread 0,a#5")
.call try(".bread 0,a^3")
.call try(".bwrite #2,0,t#1")
.call try(".bwrite #2,0,n:1")
.call try(".bwrite 0,1#1")
.call try(".bwrite #25,0,1#1")
.call try(".bopenr #2,a.bin")
.call try(".bopenr #3,none.bin")
.call try(".bcomp #0,0,#2,0,9")
bye
.try:(statement)
.onerr failed
'statement'
;'statement': done
.return
.failed:
;'statement': error '$filerr'
.end_call
