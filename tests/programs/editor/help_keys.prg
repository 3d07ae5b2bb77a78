.; Alt+F1 opens the system's manual, F12 the index of the program's help; F1 without a topic the system's help.
.enable substitution
trhlp topics.hlp
trhlp dok588.hlp
_sethlp topics,1
.asks a
;answered 'a'
_sethlp topics,0
.asks b
;answered 'b'
