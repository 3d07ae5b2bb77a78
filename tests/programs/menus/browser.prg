.ver 3
.enable substitution
.; A list of rows under column titles; a title in small letters makes a column of numbers. The first list is sorted by
.; the first column, and each later one by the column that the list before was left with.
t:=char(20)
.grdmen(2,3,5,6,0,"Lidé")
;Jméno't'Město't'věk
;Novák't'Brno't'42
;Dvořák't'Praha't'35
;Svoboda't'Brno't'51
;Černý't'Ostrava't'8
list=$strlen
.; Two clicks on a title sort by its column, descending.
.asks s
;sorted: s='s' at '$exstat' key '$filerr'
.; Alt+D with a text keeps the rows that hold it in the sort column, here the one clicked.
m=list
.askn(m)
;narrowed: at 'm' key '$filerr'
.; Typed letters find the row by the sorted column, that of the list before. F2 drops the sort mark and keeps the
.; order; a key that the list does not use, such as Tab, leaves it.
m=list
.askn(m)
;typed: at 'm'
m=list
.askn(m)
;left: at 'm' key '$filerr'
