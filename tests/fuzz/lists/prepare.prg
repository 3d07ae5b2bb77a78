.es
ab=1;abc:="text";a=2.50
.sett flag
.array grid[2:2]=7
long:="'abc%x200'"
.varsave saved.var
bye
