.; damaged: k.txt
.; may loop
.onerr failed
_getkey k.txt
.menu(1,3,5,0,0,"","","one","two","three")
.askn choice
.asks name
.asks other
;'choice' 'name' 'other'
;all read
.failed:
bye
