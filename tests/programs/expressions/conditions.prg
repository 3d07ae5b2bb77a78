.es
x=2;t:="Žluť";empty:="";zero=0
.sett yes
.setf no
a?=x == 1,2,3
b?=x != 1,2,3
c?=(x >= 2.00 && x le 2 && x < 2.01 && x <> 3)
d?=((x+1)*2 > 5 && x+1 == 3)
;numbers 'a' 'b' 'c' 'd'
y=2.50
a?=y == 2.5,b?=y != 2.5,c?=y < 3,d?=y > 2.51,e?=y <= 2.5,f?=y >= 2.500,g?=y != 3,h?=3 ne y,i?=0.1 < y
;one each 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h' 'i'
a?=t == "žluť",b?=t ~= "žluť",c?=t ~= "zlut",d?=t ~~ "zlut",e?="ab" < "abc",f?=t[2:3]+"x" == "a","lux"
;texts 'a' 'b' 'c' 'd' 'e' 'f'
a?=(x),b?=(zero),c?=(t),d?=(empty),e?=yes,f?=!yes,g?=no-,h?=true && !false
;alone 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h'
a?=(no && no || yes),b?=(yes || no && no),c?=!(no .or. yes),d?=(no) .or (x==2.and.yes)
;and before or 'a' 'b' 'c' 'd'
a?=?x,b?=?missing
;unset 'a' 'b'
.ver 1
.es
.ifnot(no && no || yes) ;old rule: false before and decides
.if(yes || missing == 1) ;old rule: true before or decides
bye
