.; F1 shows the topic of a compiled help file that _sethlp names; a negative number shows a topic at once.
.enable substitution
trhlp topics.hlp
_sethlp topics,-2
;after the second topic
_sethlp topics,1
.asks a
;answered 'a'
_sethlp topics,-9
;no such topic
