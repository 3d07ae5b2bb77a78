.ver 3
.enable substitution
.; In touch mode a yes/no question is a box of buttons, and a number or a text is typed on the pad or the keyboard
.; that stays open meanwhile.
.enable touch
.ask v Uložit
;ask: 'v' key '$filerr'
.askt w Smazat
;askt after Esc: 'w' key '$filerr'
.askn n Počet
;askn: 'n'
.asks s Jméno
;asks: 's'
bye
