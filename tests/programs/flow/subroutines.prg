.es
.gosub shared;;back 'made'
.call soucet(2,3)
.ifndf local ;locals are gone
.call swap(made,answer)
;'answer' 'exported'
f=factorial(10)+factorial(3)
;'f'
.gosub elsewhere
;wrong
.landed:
.call inner()
x=leave()
;wrong
.shared:
made=1
.return
.elsewhere:
.return landed
.done:
;wrong
.soucet:(a,b,c)
;a='a' b='b' count='$strlen'
.ifndf c ;c was not given
local=1
.end_call
.swap:(from,to)
to=from+41
exported:="out"
.export exported
.end_call
.factorial:(n)
r=1
.if(n > 1) r=n*factorial(n-1)
.return(r)
.end_call
.inner:()
.goto done
;wrong
.done:
.gosub shared
;own label
.end_call
.leave:()
bye
.end_call
