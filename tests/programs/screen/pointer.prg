.ver 3
.enable substitution
.putmouse(4,12)
.getmouse
;'$strlen' '$filerr'
.win1(3,10,5,20,0,"")
.getmouse r
;'$strlen' '$filerr' '$stav'
.vgacol 1:63:0:0,2:0:0:63
.gomin
.gomid
.gopos(-1,-1)
.loadicon app.ico
.loadicon ""
.stpwin
.btb side
10,20,+1,8,0,Bar
One,.gosub x
+Tab,.gosub x
.etb
.dstb
.entb side
.xyz k 1,20,1,""
.ertb side
.path \one;\two
.set_attr 1,main.ro
.lnextn *.ro
.openr 'lname'
;'$strlen'
bye
