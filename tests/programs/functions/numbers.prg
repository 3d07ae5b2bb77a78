.; Signs, digits, whole division, powers and bits.
.enable substitution
n=abs(-5000000000)
;abs(-5000000000) 'n'
n=sgn(-5000000000)
;sgn(-5000000000) 'n'
n=sgn(4294967296)
;sgn(4294967296) 'n'
n=sgn(0)
;sgn(0) 'n'
n=cf(123456,2,1)
;cf(123456,2,1) 'n'
n=cf(-12.34,3,0)
;cf(-12.34,3,0) 'n'
n=dc(17,5)
;dc(17,5) 'n'
n=zb(17,5)
;zb(17,5) 'n'
n=dc(-17,5)
;dc(-17,5) 'n'
n=zb(7.5,2)
;zb(7.5,2) 'n'
n=dv(17,5,rest)*10+rest
;dv(17,5,rest)*10+rest 'n'
n=pow(2,10)
;pow(2,10) 'n'
n=pow(-2,3)
;pow(-2,3) 'n'
n=pow(1.5,2)
;pow(1.5,2) 'n'
n=pow(7,0)
;pow(7,0) 'n'
n=pow(-1,999999999)
;pow(-1,999999999) 'n'
n=pow(4,0.5)
;pow(4,0.5) 'n'
n=pow(2,-1)
;pow(2,-1) 'n'
n=pw(400,2,5,1,3)
;pw(400,2,5,1,3) 'n'
n=sin(30)
;sin(30) 'n'
n=cos(90)
;cos(90) 'n'
n=atan(1)
;atan(1) 'n'
n=and(12,10)
;and(12,10) 'n'
n=ior(-16,3)
;ior(-16,3) 'n'
n=xor(4294967296,-1)
;xor(4294967296,-1) 'n'
n=rand(5,5)
;rand(5,5) 'n'
n=txnb("-1 200,5 Kč")
;txnb(-1 200,5 Kč) 'n'
n=col(7,0)
;col(7,0) 'n'
n=col(8,1)
;col(8,1) 'n'
n=col(1,8)
;col(1,8) 'n'
bye
