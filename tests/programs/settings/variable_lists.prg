.es
.erase
ab=1;abc:="text";a=2.50
.sett flag
.array grid[2:2]=7
.show grid
.erase grid
.erase ab*
.showall
t:="x"
long:="'t%x200'"
.varsave saved.var
.erase
.showall
extra=1
.varload+ saved.var
.shownum
.varload "saved.var"
.ifndf extra ;replaced 'a' 'flag' 't' 'long[199:*]'
.onerr damaged
.varload damaged.var
.damaged:
;'$filerr' 'a'
bye
