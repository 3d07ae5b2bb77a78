.es
$strlen=65
$user:="Firma"
;'$key' ['$user'] '$eof' '$nul'
$c20:="<107>"
$u05:="<001:002:003-004:005:006-07>"
;'$c20[2:*]' '$u05'
.if($d2000 > 1.1.2024 && $dt > {1.1.2024 0:00}) ;after 2023
today:=$date[1:5]
.open today.txt
.data "'today'"
.close
.; Texts on either side of the length at which a stored text needs a second length byte.
t:="x"
short:="'t%x127'";long:="'t%x300'";after=1
;'$strlen'
short:="y"
;'$strlen' 'short' 'long[299:*]' 'after'
bye
