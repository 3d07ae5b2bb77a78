.; damaged: topics.xhl marks.txt tuvakrtf a.txt
.; The index of a help file and one of its topics, a list of records opened with the marks of a file, and text made
.; into RTF in a template.
.onerr help
_getkey k.txt
_sethlp topics,2
.asks answer
.help:
.onerr marks
_sethlp topics,-3
.marks:
.onerr rtf
%mnu tg marks.txt
obce.x01
{2,3,0,7}
"Obce"
""
nazev
%
_openr r obce
.next:
_read +r
.ift $eof .goto rtf
.goto next
.rtf:
.onerr done
.putcliprtf "a.txt","a.rtf"
;all read
.done:
bye
