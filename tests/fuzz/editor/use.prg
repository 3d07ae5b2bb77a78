.; damaged: a.txt his126.his
.; A text in the editor: the search offers the texts of the history file, a change is saved and read back.
.onerr failed
_getkey k.txt
edi a.txt
.openr a.txt
.read line
.close
;all read
.failed:
bye
