.; After .codepage a macro defined before, the head of an open loop and a program put together from parts follow the
.; new page, as the lines of the running program do.
.; test: source-only
.es
.eitxt
.macro show
;macro č 'numb("č")'
.end_macro
w:="č"
n=0
.do(w == "č" && n < 3)
n+=1
.if(n == 1) .codepage 3
w:="č"
.end_do
;loop 'n'
##show
@parts
.codepage 3
;back č 'numb("č")'
bye
