.ver 3
.enable substitution
.; .grdtxt( is a list with columns that is shown at once: .endmen draws its rows and the program goes on without
.; waiting for a key. Asked for by its number, the list is browsed.
t:=char(20)
.grdtxt(2,3,5,6,0,"Ceny")
;Zboží't'cena
;Chléb't'32
;Mléko't'25
;Máslo't'58
m=$strlen
.endmen
;shown: key '$filerr' choice '$exstat'
.; The rows stand on the screen while the program asks for something else.
.ask a
.askn(m)
;browsed: at 'm' key '$filerr' mnu '$mnu'
bye
