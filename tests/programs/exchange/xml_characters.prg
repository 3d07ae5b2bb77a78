.; Every character of the code page, and characters that it lacks (kept as tokens), go out to XML as themselves and
.; come back unchanged. Bytes that have no character go out as "?".
.enable substitution
.enable quiet
%cpo
znaky
%
.disable quiet
_openw f znaky
n=32
.do(n < 256)
f.kod=n
f.t:=char(n)
_write f 0
n+=1
.end_do
f.kod=0
f.t:="° × ½ € → ≤ ☺ Ω"
_write f 0
_close f
%eml
id.
znaky
znaky.xml
vse
radek
%
%xml
sk.
znaky.xml
zpet
radek
%
_openr f znaky
_openr g zpet
same=0
.more:
_read +f
.ift $eof .goto ended
_read +g
x=f.kod
a:=f.t|""
b:=g.T|""
.if(a == b) same=same+1
.if(a != b) ;'x' comes back as 'b'
.goto more
.ended:
_close g
_close f
;'same' the same
bye
