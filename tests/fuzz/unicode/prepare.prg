.open16 wide.txt
.write "klíč"
.data " a zámek"
.close
.open8 narrow.txt
.data "žluť ſ"
.data "second line"
.close
bye
