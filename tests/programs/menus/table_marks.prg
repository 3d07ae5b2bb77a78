.ver 3
.enable substitution
.; Records marked in a list of a table: the next table opened for reading reads them, and "tg" opens the list with the
.; marks of a file.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
.call add("Hora",1)
.call add("Cibule",2)
.call add("Chata",3)
.call add("Adam",4)
.call add("Ihned",5)
.call add("Hruška",6)
.call add("Chléb",7)
_close z
.enable quiet
%ind
obce
obce.x01
nazev.
obce

%
.disable quiet
.; "vb": Ins marks and moves down; Enter chooses the current line. Marking a record twice keeps one mark.
.call pick("vb")
_openr r obce
_savetag r marks.txt
.call list()
.; "tg" opens the list with the marks of the file; Ctrl+T marks all, Alt+U unmarks one.
.call pick("tg marks.txt")
_openr r obce
.call list()
.; Ctrl+U unmarks all: nothing is marked, and the table is read as it stands.
.call pick("vb")
_openr r obce
.call list()
.; On the keypad, + marks every record and * toggles the current one and moves down.
.call pick("vb")
_openr r obce
.call list()
.; A file of marks that cannot be read.
.onerr bad
%mnu tg nosuch.txt
obce.x01
{2,3,0,7}
"Obce"
""
nazev
%
.bad:
;no marks: '$filerr'
.onerr
bye
.pick:(options)
%mnu
'options'
obce.x01
{2,3,0,7}
"Obce"
""
nazev,psc
%
;chosen '$exstat' mnu='$mnu' marked '$nul'
.end_call
.list:()
.next:
_read +r
.ift $eof .goto done
;  'r.nazev'
.goto next
.done:
_close r
.end_call
.add:(n,p)
z.nazev:=n
z.psc=p
_write z 0
.end_call
