.es
.open16 wide.txt
.write "klíč"
.close
.opena16 wide.txt
.data " a zámek"
.close
.opena16 unmarked.txt
.data "aj"
.close
.open8 narrow.txt
.data "žluť ſ"
.close
.opena old.txt
.data "b"
.close
.openr16 wide.txt
.read line
;'line'
.read line
.ift $eof ;end
.openr8 #1 narrow.txt
.read #1 line
;'line'
bye
