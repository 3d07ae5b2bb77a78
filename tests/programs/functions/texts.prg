.; Functions that yield texts.
.enable substitution
who:="me"
amount=1234.50
day=dmr(21,5,2016)
t:=cu("abcdef",2,3)
;cu(abcdef,2,3) ['t']
t:=cu("abc",0,9)
;cu(abc,0,9) ['t']
t:=cu("abc",5,1)
;cu(abc,5,1) ['t']
t:=cu("Łódź",4,1)
;cu(Łódź,4,1) ['t']
t:=pa("a=1,b=2,c=3","=",",",2)
;pa(a=1,b=2,c=3,=,,,2) ['t']
t:=pa("a=1,b=2","=",",",2)
;pa(a=1,b=2,=,,,2) ['t']
t:=pa("a=1 b=2","="," ",2)
;pa(a=1 b=2,=, ,2) ['t']
t:=pa("a=1","=","",2)
;pa(a=1,=,,2) ['t']
t:=rp("a-b-c","-","+",2)
;rp(a-b-c,-,+,2) ['t']
t:=rp("aaa","a","aa",1)
;rp(aaa,a,aa,1) ['t']
t:=rp("abc","","x",1)
;rp(abc,,x,1) ['t']
t:=ce(" ab    ",0)
;ce( ab    ,0) ['t']
t:=ce(" ab    ",1)
;ce( ab    ,1) ['t']
t:=ce(" ab    ",2)
;ce( ab    ,2) ['t']
t:=up("žluťoučký łoś")
;up(žluťoučký łoś) ['t']
t:=lo("ŘÍM")
;lo(ŘÍM) ['t']
t:=uplo("černý  kŮň")
;uplo(černý  kŮň) ['t']
t:=conv("big RED car",999)
;conv(big RED car,999) ['t']
t:=conv("Žluť",15)
;conv(Žluť,15) ['t']
t:=htm("a<b&€")
;htm(a<b&€) ['t']
t:=char(65)
;char(65) ['t']
t:=atps("who")
;atps(who) ['t']
n=atpn("amount")
;atpn(amount) 'n'
n=atpn("nothing")
;atpn(nothing) 'n'
t:=prnt(amount,10,"t")
;prnt(amount,10,t) ['t']
t:=prnt(day,10,"d")
;prnt(day,10,d) ['t']
n=numb(topa(1,1))
;numb(topa(1,1)) 'n'
n=frpa(topa(258,1),1)
;frpa(topa(258,1),1) 'n'
n=frpa(topa(day,2),2)-day
;frpa(topa(day,2),2)-day 'n'
n=frpa(topa(amount,3),3)
;frpa(topa(amount,3),3) 'n'
bye
