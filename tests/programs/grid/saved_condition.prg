.ver 3
.enable substitution
.; A column condition saved in the layout file filters the rows again when the grid starts anew.
@fill
grd ne:1.ZAK
grd ne:1.ZAK
bye
