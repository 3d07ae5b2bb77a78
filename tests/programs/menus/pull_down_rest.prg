.ver 3
.enable substitution
.; After .delay n the menu of an item in a drop-down opens by itself when the pointer has rested on the item for
.; n x 10 ticks of 55 ms; a shorter rest opens nothing, and without .delay only a key or a click opens it.
.bglobal
v:=""
.eglobal
.delay 1
.call menu()
;rested: v='v'
.call menu()
;moved on: v='v'
.delay 0
.call menu()
;no delay: v='v'
bye
.menu:()
.pdmenw 1,1,v
&Soubor
  &Otevřít,open
&Úpravy
  Kopírovat,copy
  Další
    Hledat,find
    Nahradit,replace
$
.end_call
