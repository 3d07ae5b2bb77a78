.ver 3
.enable substitution
.; A menu made of what the screen shows.
;Leden  Únor
;Březen Duben
.askms(0,2,1,0,0) s
;s='s'
.call three()
.askn n
;n='n' mnu='$mnu' filerr='$filerr' row='$poc1' column='$poc2'
.call three()
.askn n
;n='n' filerr='$filerr'
.; The mouse chooses, and a question for a text gets what the entry shows.
.call three()
.asks s
;s='s'
.; A rule is stepped over, an inactive entry cannot be chosen, and the ends are joined.
.menu(r2,dv,lz.,2,2,0,0)
;Alfa
;<000>─
;<000>Beta
;Gama
.askn n
;n='n'
.menu(r2,dv.,2,2,0,0,"","","Alfa","Beta")
.askn n
;hot n='n' key='$key'
.; The search line, in a menu that scrolls.
.menu(r2,sn.,2,2,2,0)
;cena
;hora
;chata
.asks s
;s='s' search='$mnupv' place='$stav'
.menu(r2,ct.,2,2,0,0)
; jedna
;dva
; tři
.askn n
;marked='$symtyp' none='$nul'
.; The menu's program runs at each choice until it clears $filerr.
.call three()
.askn n .call chosen()
;n='n'
.onerr refused
.endmen
.refused:
;error '$filerr'
bye
.three:()
.menu(1,3,5,0,0,"Volba","Esc")
;První
;Druhá~nápověda
;Třetí
.end_call
.chosen:()
;chosen '$mnu'
.if($exstat == 3) $filerr=0
.end_call
