.ver 3
.enable substitution
.; The layout of a grid is kept in its ".grd" file: a hidden column, a heading with a double quote in it and the
.; column order, saved from the grid menu, come back when the grid starts again.
@fill
grd !ZAK
grd !ZAK
bye
