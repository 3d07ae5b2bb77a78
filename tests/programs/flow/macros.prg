.es
.eitxt
/i,cast.cmd
.macro pozdrav
;Ahoj
.end_macro
.macro repeat count what
i=0
.do(i < 'count')
i++
;'what' 'i'
##pozdrav
.end_do
.end_macro
##repeat 2 round
.if(i == 0)
.begin
##repeat 1 wrong
.end
.onerr missing
##jine
.missing:
;'$filerr' on line '$poc1'
.test "12.5;ano,  a b" ";, " n#,f?,x,y,z
n*=2
.ift f ;'n'|'x'|'y'|'z'|
bye
