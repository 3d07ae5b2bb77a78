%cpo
bill
%
.bopenr #1,bill.rdf
size=$strlen
.bopenw #2,all.xdf
.bwrite #2,0,2#4,0#4,"BILL    ",40#4,size#4,"OTHER   ",40#4,size#4
.bmove #1,0,#2,40,size
.bclose #1
.bclose #2
bye
