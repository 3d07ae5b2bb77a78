.; Prints the records of the relation that the first argument names.
.enable substitution
%kon
'p0'
'p0'
shown.txt
%
.openr shown.txt
.more:
.read row
.ift $eof .goto ended
;'row'
.goto more
.ended:
.close
