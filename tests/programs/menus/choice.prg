.ver 3
.enable substitution
.; The same menu and keys give the same choice as a list menu and as a choice list.
.call three()
.askn n
;list menu: n='n' mnu='$mnu' key '$filerr'
.init lists.i5w
.enable substitution
.call three()
.askn n
;choice list: n='n' mnu='$mnu' key '$filerr'
.; The first item is 1; Esc and a click outside the window give 0.
.call three()
.askn n
;first: n='n'
.call three()
.askn n
;escape: n='n' key '$filerr'
.call three()
.askn n
;outside: n='n'
.; Typed letters: "c" alone asks whether CH was meant, "ch" finds the words after those with H.
.menu(r2,sn.,2,2,5,0)
;cena
;hora
;chata
;chléb
;ihned
.asks s
;typed: s='s'
.; Hot letters choose at once; Alt+D finds the first entry that holds a text, and Alt+L the next.
.menu(r2,dv.,2,2,0,0,"","","Alfa","Beta","Gama")
.askn n
;hot: n='n'
.menu(r2,.,2,2,0,0)
;jablko
;hruška
;švestka
;meruňka
.asks s
;filtered: s='s'
bye
.three:()
.menu(1,3,5,0,0,"Volba","Esc")
;První
;Druhá~nápověda
;Třetí
.end_call
