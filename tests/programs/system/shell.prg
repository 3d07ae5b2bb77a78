.es
;before
cmd exit 3
;'$exstat'
word:="two"
echo one 'word'
_dir=plain; echo $dir
exe printf "%s|\n" "a b" c;d
exe no-such-program
;'$exstat'
.onerr drive
q:
.drive:
;'$filerr'
date 5.3.2024
time 14,30,0
;'$date[1:5]' '$time[1:5]'
.onerr clock
time 25,0,0
.clock:
;'$filerr'
off
mem
on
.if($strlen > 0) ;memory
bye
