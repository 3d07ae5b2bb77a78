.; test: args 42 'two words' 'a"b;bye'
.es
;'p0'|'p1'|'p2'|'p3'|
mine=5
@druhy jedna dve
.ifndf theirs ;back in 'p0'
@first
@redirected
@parts
@@knih(1)
.lib knih
library=$strlen
.call knih(2)
.rmlib library
.onerr removed
.rmlib library
.removed:
;'$filerr'
@leaver
;wrong
.resumed:
.onerr done
@itself
.done:
