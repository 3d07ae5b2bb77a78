.es
.saveflg
slot=$strlen
.defn 3
a=1/3
.loadflg slot
b=1/3
;'slot' 'a' 'b'
.; Statements that only store a value, or nothing.
.nobreak;.enbreak;.noedi;.nosound;.sound;.files 20;.delay 5#;.zoom 50,50;.setmemo 1,2,10,40;.euro 25.5;.msdos;;stored
.sound 440:100,880
.onerr full
.do(true)
.saveflg
.end_do
.full:
;'$filerr' '$strlen'
.onerr clock
.setclock 99,1
.clock:
;'$filerr'
.onerr names
.assign
data title
.end_assign
.assign +
lonely
.end_assign
.names:
;'$filerr'
bye
