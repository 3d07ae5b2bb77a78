.; What is answered while keys are recorded is answered again when they are played.
.ver 3
.enable substitution
_putkey k.txt
.call dialogue()
_putkey #
_getkey k.txt
.call dialogue()
bye
.dialogue:()
.menu(1,3,5,0,0,"","","one","two","three")
.askn choice
.asks name
.asks other
;'choice' 'name' ['other'] '$filerr'
.end_call
