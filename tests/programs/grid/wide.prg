.ver 3
.enable substitution
.; Columns that the window cannot hold scroll: End shows the last one. The first column, once fixed from the grid
.; menu, stays at the left while the others scroll.
.enable quiet
%cpo
siroka
%
.disable quiet
_openw r siroka
r.kod:="A1"
r.prvni:="jedna"
r.sesta:="šest"
_write r 0
_close r
grd ne:1.siroka
bye
