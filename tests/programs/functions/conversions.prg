.; conv writes what iconv writes, and cdpg finds the encoding of a file.
.enable substitution
.open cp1250.txt
t:=conv("Příliš žluťoučký kůň",16)
.data "'t'"
.close
.open cp852.txt
t:=conv("Příliš žluťoučký kůň",13)
.data "'t'"
.close
a=cdpg("utf8.txt","1.txt")
b=cdpg("utf16.txt","2.txt")
c=cdpg("abc.txt","3.txt")
d=cdpg("missing.txt","4.txt")
e=cdpg("abc.txt","no\\such\\5.txt")
;'a' 'b' 'c' 'd' 'e'
.openr 2.txt
.read line
;'line'
.close
bye
