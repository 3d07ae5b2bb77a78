.; Tells how the table p0 is ordered by its field n.
_openr r 'p0'
count=0;rises=0;falls=0;last=0
.more:
_read +r
.ift $eof .goto ended
.if(count > 0 && r.n > last) rises++
.if(count > 0 && r.n < last) falls++
last=r.n;count++
.goto more
.ended:
_close r
way:="unsorted"
.if(falls == 0) way:="rising"
.if(rises == 0) way:="falling"
;'p0' 'count' 'way'
