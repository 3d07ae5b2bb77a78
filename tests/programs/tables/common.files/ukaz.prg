.; Prints in one line the field "jmeno" of every record of the table that the argument names.
.enable substitution
row:=""
_openr q 'p0'
.more:
_read +q
.iff $eof row:=row|" "+q.jmeno
.iff $eof .goto more
_close q
row:=row|""
;'p0':'row'
