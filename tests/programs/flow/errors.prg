.es
n=0
.next:
n++
.onerr chyba
.gt n,1,e1,2,e2,3,e3,4,e4,5,e5,6,e6,7,e7,8,e8,9,e9,10,e10,11,e11,12,e12,?last
.e1:.goto nikde
.e2:.return
.e3:.end_call
.e4:.end_do
.e5:.end
.e6:@missing
.e7:x=nofunction(1)
.e8:.unknown
.e9:.call e1()
.e10:.if(n == 10)
.e11:.rmlib 7
.e12:
.head:()
.end_call
.chyba:
;error '$filerr' on line '$poc1'
.goto next
.last:
.onerr #;.goto nikde
.ift error ;marked
.onerr deep
.self:.gosub self
.deep:
;error '$filerr'
bye
