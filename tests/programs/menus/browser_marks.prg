.ver 3
.enable substitution
.; A list of rows with marking ("ct"): Shift with the arrows marks the rows passed, the pop-up menu of Ctrl+F10 ends
.; the list with 1000 and the item's number, and the message line shows the text for the modifiers held.
t:=char(20)
.call texts()
.grdmen(r1,ct.,3,5,6,0,"Lidé")
;Jméno't'Město't'věk
;Novák't'Brno't'42
;Dvořák't'Praha't'35
;Svoboda't'Brno't'51
;Černý't'Ostrava't'8
list=$strlen
.askn m
;popup: at 'm' key '$filerr' marked '$symtyp' rows '$poc1'
.; An item behind "!" can be chosen while one row is marked.
.call texts()
m=list
.askn(m)
;one row: at 'm' key '$filerr' marked '$symtyp' rows '$poc1'
.; A plain move marks the current row alone; Enter chooses it.
m=list
.askn(m)
;moved: at 'm' key '$filerr' marked '$symtyp' nothing '$nul'
.; A click marks a row, a second click on it chooses it.
m=list
.askn(m)
;clicked: at 'm' key '$filerr' marked '$symtyp'
.; Without texts set again, Ctrl+F10 does nothing and the message line stays empty.
m=list
.askn(m)
;plain: at 'm' key '$filerr'
bye
.texts:()
.grdnoneset "Enter - výběr, Ctrl+F10 - nabídka"
.grdshiftset "Shift a šipky označí řádky"
.grdmenset "Upravit|!Podrobnosti|Smazat"
.end_call
