.es
a=1+2*3;b=(1+2)*3;c=-2*3+10/4
;precedence 'a' 'b' 'c'
.ver 1
.es
a=1+2*3;b=(1+2)*3;c=(1)+2*3;d=7/2
;left to right 'a' 'b' 'c' 'd'
.ver 3
a=0.1+0.2;b=123456789012345.67+0.01;c=1.5-4
;exact 'a' 'b' 'c'
.; Products and quotients keep the places of the operand that has most.
a=10/3;b=10.00/3;c=0.25*0.5;d=2*-3
;places 'a' 'b' 'c' 'd'
a=:2 10/3;b=[3]2/3;c:1=1/4;d=:0 2.5
;prefix 'a' 'b' 'c' 'd'
x=5
a={x>3?1:2};b={x>9?1:{x==5?20:30}}+1;c={x==0?undefined:7}
;conditional 'a' 'b' 'c'
a=b=c=x*2
;chain 'a' 'b' 'c'
a=1
a+=2
a*=4
a--
b=1.50,b*=1.5,c=10,c/=4,d=1,d+=0.25
;operators 'a' 'b' 'c' 'd'
.setn a=1,b=2
.inc a
.inc b 10
.dec a,b
;statements 'a' 'b'
a=5.3.2024;b=5.3#24;c=5.3.24;d=!3.2024;e=!3#24;f=32.3.2024
;dates 'a' 'b' 'c' 'd' 'e' 'f'
a=$esc;b=$F1;c=<ESC>
;keys 'a' 'b' 'c'
bye
