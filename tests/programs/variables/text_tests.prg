.es
t:="   abc, de ";n=-12.50
.left- t " "
;'$strlen' '$symtyp' '$alphan'
.left+ t ";,"
;'$strlen' '$filerr'
.right- t " "
;'$strlen'
.right+ t[5] "ab"
;'$strlen' '$filerr'
.testa t[5] "de"
;'$strlen'
.testa t "x";;nothing found: the line goes on '$strlen'
.testa t "a";;found: the line ends
.testa n
;'$symtyp' '$strlen' '$filerr' '$number'
.testpath "elsewhere;lib","data.txt",found
.testpath cmd,"missing.txt",missing
tail:=found[*-11:*]
;'tail' ['missing']
bye
