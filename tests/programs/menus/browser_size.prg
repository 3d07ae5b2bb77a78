.ver 3
.enable substitution
.; The list's window and columns sized: Alt+PgUp takes the screen, Alt+PgDn puts it back as asked; dragging the
.; bottom edge keeps whole rows, the right edge cuts the columns, and a title boundary narrows the column on its left,
.; never beyond its first width. Where the columns do not fit, Right and Left scroll by a column, End and Home to
.; the ends.
t:=char(20)
.grdmen(2,3,5,6,0,"Lidé")
;Jméno't'Město't'věk
;Novák't'Brno't'42
;Dvořák't'Praha't'35
;Svoboda't'Brno't'51
;Černý't'Ostrava't'8
.asks s
;s='s' key '$filerr'
