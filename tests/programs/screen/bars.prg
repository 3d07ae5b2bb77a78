.ver 3
.enable substitution
.btb main
3,5,1,+10|8
!One,.gosub one
!Two,.gosub two
.etb
.xyz k 1,20,1,""
.dstb main
.xyz k 1,20,1,""
.winmenu m
Soubor
  Konec,konec
$
.waitwinmenu
;'$grdmen'
bye
.one:
;one
.return
.two:
;two
.return
bye
