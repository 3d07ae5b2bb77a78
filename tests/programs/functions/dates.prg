.; Dates, periods and times.
.enable substitution
d=dmr(21,5,2016)
first=dmr(1,1,2024)
last=dmr(31,12,2024)
n=dmr(0,0,0)
;dmr(0,0,0) 'n'
n=ro(dmr(31,12,99))
;ro(dmr(31,12,99)) 'n'
n=de(d)*100+me(d)
;de(d)*100+me(d) 'n'
n=dr(d)
;dr(d) 'n'
n=pd(dmr(29,2,2024))
;pd(dmr(29,2,2024)) 'n'
n=pd(dmr(1,3,2100))
;pd(dmr(1,3,2100)) 'n'
n=cd(dmr(29,2,2024))
;cd(dmr(29,2,2024)) 'n'
n=tyd(dmr(31,12,2012),4)
;tyd(dmr(31,12,2012),4) 'n'
n=tyd(dmr(1,1,2021),4)
;tyd(dmr(1,1,2021),4) 'n'
n=mdnu(dmr(1,2,2100))
;mdnu(dmr(1,2,2100)) 'n'
n=do(d)-mr(5,2016)
;do(d)-mr(5,2016) 'n'
n=oro(do(d))*100+ome(do(d))
;oro(do(d))*100+ome(do(d)) 'n'
t:=ed(od(mr(5,2016)),1)
;ed(od(mr(5,2016)),1) ['t']
n=dn(first,last)
;dn(first,last) 'n'
n=dn(last,first)
;dn(last,first) 'n'
n=pr(first,last)
;pr(first,last) 'n'
n=ne(first,last)
;ne(first,last) 'n'
n=dt(first,last,2)
;dt(first,last,2) 'n'
n=dt(first,last,3)
;dt(first,last,3) 'n'
n=dt(first,first,7)
;dt(first,first,7) 'n'
t:=ed(ad(dmr(28,2,2024),2),1)
;ed(ad(dmr(28,2,2024),2),1) ['t']
t:=ed(ad(dmr(1,3,2100),-1),1)
;ed(ad(dmr(1,3,2100),-1),1) ['t']
t:=ed(dati(d,7,12,50,3),4)
;ed(dati(d,7,12,50,3),4) ['t']
t:=ed(addt(dati(first,0,0,0,0),-1),4)
;ed(addt(dati(first,0,0,0,0),-1),4) ['t']
t:=ed(dtpr(dadt("5.3.2024 14:30"),2),4)
;ed(dtpr(dadt(5.3.2024 14:30),2),4) ['t']
n=ti(dati(first,23,0,0,0),dati(first+1,0,0,1,5))
;ti(dati(first,23,0,0,0),dati(first+1,0,0,1,5)) 'n'
n=ti(2330,45)
;ti(2330,45) 'n'
n=hm(1430)
;hm(1430) 'n'
t:=ed(d,0)
;ed(d,0) ['t']
t:=ed(dmr(21,5,1996),0)
;ed(dmr(21,5,1996),0) ['t']
t:=ed(d,2)
;ed(d,2) ['t']
t:=ed(d,3)
;ed(d,3) ['t']
t:=ed(d,4)
;ed(d,4) ['t']
t:=ed(0,5)
;ed(0,5) ['t']
t:=eo(mr(5,2016),1)
;eo(mr(5,2016),1) ['t']
t:=eo(mr(5,1996),2)
;eo(mr(5,1996),2) ['t']
t:=ed(id("24.12.19",0),1)
;ed(id(24.12.19,0),1) ['t']
t:=ed(id("24.12#19",0),1)
;ed(id(24.12#19,0),1) ['t']
n=id("2016-05-21",4)-d
;id(2016-05-21,4)-d 'n'
n=id("  .  .19",0)
;id(  .  .19,0) 'n'
n=io("201605",3)-mr(5,2016)
;io(201605,3)-mr(5,2016) 'n'
n=io("2016-05",4)
;io(2016-05,4) 'n'
bye
