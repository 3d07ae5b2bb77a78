.ver 3
.enable substitution
.; A click makes the cell under the pointer current: here the name of the second customer, which is then typed over.
.; A click on a heading chooses its column and stays on the row.
@fill
grd !ZAK
@show
bye
