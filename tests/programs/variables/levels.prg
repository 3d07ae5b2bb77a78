.es
seen=1;hidden=1;counted=1;outer:="old";shared=1
.global shared
@callee
;'hidden' 'counted' 'outer' 'shared' 'exported'
.ifndf local ;local is gone
given=1
.call change(given,result,given+1,"text",)
;'given' 'result'
bye
.change:(in,out,value,text,nothing)
a?=?out,b?=?in,c?=?nothing
;'a' 'b' 'c' 'value' 'text'
in=in+10
out:="made"
value=0
.end_call
