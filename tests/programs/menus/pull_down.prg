.ver 3
.enable substitution
.; A menu bar whose drop-down menus are the indented lines that follow. Right, Enter, Enter opens the second
.; menu and chooses its first item.
.bglobal
v:=""
$mnu:=""
.eglobal
.call menu()
;choice: v='v' at '$exstat' key '$filerr' mnu '$mnu'
.; The menu opens along the path to the item whose value the variable holds.
v:="replace"
.call menu()
;preselected: v='v' at '$exstat'
.; Esc on the bar leaves without a choice.
v:=""
.call menu()
;left: v='v' at '$exstat' key '$filerr'
.; Alt with a letter and a hot key; a key that an item names; Up wraps and steps over the rule.
.call menu()
;hot keys: v='v' at '$exstat'
v:=""
.call menu()
;item key: v='v' at '$exstat' key '$filerr'
v:=""
.call menu()
;wrapped: v='v' at '$exstat' mnu '$mnu'
v:=""
.; Left from the first drop-down goes on to the previous item of the bar.
.call menu()
;bar: v='v' at '$exstat'
v:=""
.; The mouse opens the menus and chooses.
.call menu()
;clicked: v='v' at '$exstat' row '$poc1' column '$poc2'
.; A pull-down menu shown by the program that another menu runs at its choice, while that menu is still open.
v:=""
.menu(1,3,40,0,0,"Vnější")
;První
;Druhá
.askn n .call inner()
;nested: n='n' v='v'
.; Indentation by an odd number of blanks, and a key name that does not exist.
.onerr badindent
.pdmenw 1,1,v
Jedna,1
   Dvě,2
$
.badindent:
;indent: '$filerr'
.onerr badkey
.pdmenw 1,1,v
Jedna,1,XYZ
$
.badkey:
;key name: '$filerr'
bye
.inner:()
.call menu()
$filerr=0
.end_call
.menu:()
.pdmenw 1,1,v
&Soubor
  &Otevřít,open,F3
  Uložit~zapíše soubor,save,CCU
  <000>─
  Konec,quit
&Úpravy
  Kopírovat,copy
  Vložit,paste
  Další
    Hledat,find
    Nahradit,replace
Nápověda,help
$
.end_call
