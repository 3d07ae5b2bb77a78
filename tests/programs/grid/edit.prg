.ver 3
.enable substitution
.; A grid of the table: a column for each item and the status of the current record. A value typed into a cell
.; is written when the cursor moves down, and a program reads it back.
@fill
grd !ZAK
@show
bye
