.ver 3
.enable substitution
.; In a choice list the keypad marks as in the list menu: + every entry, - none, * the current one, moving down.
.; The right button leaves the list as Esc does.
.init lists.i5w
.enable substitution
.call marks()
.askn n
;all: marked '$symtyp' n='n'
.call marks()
.askn n
;toggled: marked '$symtyp' n='n'
.call marks()
.askn n
;none: marked '$symtyp' none '$nul'
.call marks()
.askn n
;right button: n='n' key '$filerr' by the right button '$alphan'
bye
.marks:()
.menu(r2,ct.,2,2,0,0)
; jedna
;dva
; tři
.end_call
