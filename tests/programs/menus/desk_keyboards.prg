.ver 3
.enable substitution
.; The text keyboard stays open while the input is edited. Shf twice comes back to the same layout, a gap types
.; nothing, the háček then "c" types "č", and a key of the real keyboard passes unchanged. Enter closes it.
n=txtk(12,2,1)
.asks s Slovo
;keyboard 's' 'n'
.; The pad: "<-" moves left, Del deletes, Ent ends the input.
n=numk(10,10,1)
.asks t Číslo
;pad 't'
.; The question: a typed "n", a click on "Ano", Esc, and a press beside the buttons.
n=logk(3,3,1)
;n 'n'
n=logk(3,3,1)
;Ano 'n'
n=logk(3,3,1)
;Esc 'n'
n=logk(3,3,1)
;beside 'n'
.; 0 shows nothing.
n=logk(3,3,0)
;none 'n'
bye
