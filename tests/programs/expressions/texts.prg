.es
.sets a:="ab  "
.sets b:=a+"cd"
.sets c:=a|"cd"
;['b'] ['c'] '$strlen'
a:="abcd"
b:=a[2:3];c:=a[*:*]+"-"+a[3:*]+"-"+a[0:1]+"-"+a[4:2]+"-"+a[*-2:99]
;'b' 'c'
b:={1==1?"x":"y"}+{a=="no"?"x":a[1:1]}
;'b'
t:="ab "
t|="cd"
t+=" e"
.inc t+"f"
;'t'
t:="say \"hi\" \\ "+@raw\"@
;'t'
.; A memory file keeps its lines; in a text they are separated by character 18.
t:="onetwothree"
m@=t
first:=m[1:1]
;'first' '$eof'
all:=m
.if(all == t && $eof) ;same
rest:=m[2:*];bytes:=m[6,3]
;'m[2:3]' 'bytes' '$strlen'
bye
