.; Text as RTF for a word processor: leading blanks indent, "/r,3" adds empty paragraphs, "/n" keeps lines as they
.; are, the bytes 4 open and close bold, markers start groups, and braces and backslashes are escaped. The clipboard
.; gets the plain text. A template shorter than 50 bytes is refused.
.; test: exit 1
.es
.open a.txt
.data "Příliš {žluťoučký} kůň"
.data "  odsazený první řádek"
.data "druhý řádek s \ a ~"
.data ""
t:=char(4)+"bold"+char(4)
.data 't' <100>marker<000> konec
.data "/r,3"
.data "/n"
.data "   přesně   tak"
.data "/a"
.data "poslední"
.close
.putcliprtf "a.txt","a.rtf"
.getclip "b.txt"
.open tuvakrtf
.data "{\rtf1"
.close
.putcliprtf "a.txt"
