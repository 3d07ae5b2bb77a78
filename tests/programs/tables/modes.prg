.; Modes, the list of cached files, and output into a file.
.enable substitution
_mode2#
x=1+2*3
_mode3
y=1+2*3
;'x' 'y'
_openc a.rda,b.x__,A.RDA
_closec a.rda
_listc
_putscreen copy.txt
;into the file
_putscreen #
_random
.if($strlen >= 0 && $strlen < 10000) ;in range
bye
