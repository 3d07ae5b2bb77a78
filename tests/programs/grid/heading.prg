.ver 3
.enable substitution
.; A column's new heading, typed over the old one from the column menu, replaces it, and the layout saved on
.; leaving keeps it.
@fill
grd !ZAK
bye
