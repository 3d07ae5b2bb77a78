.ver 3
.enable substitution
.; A pop-up menu drawn on the screen gives the same choice as a choice list, where those are configured, as it does
.; as the plain pop-up menu; the hot key's "&" is no part of the text.
.setmenw 1
.call popup()
.askn n
;pop-up menu: n='n' mnu='$mnu' key '$filerr'
.init lists.i5w
.enable substitution
.call popup()
.askn n
;choice list: n='n' mnu='$mnu' key '$filerr'
.call popup()
.askn n
;escape: n='n' key '$filerr'
bye
.popup:()
.wmenu(0,0,4,6)
;&Nový
;<000>─
;&Konec
.end_call
