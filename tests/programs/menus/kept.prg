.ver 3
.enable substitution
.bigmen(2,1,1,0,30,"Lišta")
;Soubor
;Úpravy
;Konec
first=$strlen
.askn n
;menu 'first' gave 'n'
.clsmen(first)
.wait
.; Run again, it starts at its last choice.
m=first
.askn(m)
;again 'm'
.remmen()
.wait
.onerr gone
.opnmen(first)
.gone:
;error '$filerr'
.; The pop-up menu, drawn on the screen.
.setmenw 1
.call popup()
.askn n
;n='n' mnu='$mnu'
.call popup()
.askn n
;inactive n='n'
.setmenw 0
.call popup()
.asks s
;s='s' exstat='$exstat'
bye
.popup:()
.wmenu(0,0,8,3)
;&Nový
;<000>Zakázaný
;<000>─
;&Konec
.end_call
