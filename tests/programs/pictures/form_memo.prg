.; In a form a key opens a memo's text in the editor and is its first key, but a memo that holds a picture is not
.; typed: the same keys change the text of the second record and leave the picture of the first as it was.
.enable quiet
%cpo
obrazky
%
_openw r obrazky
r.jmeno:="Adam"
_loadbig r.pozn red.bmp
_write r 0
r.jmeno:="Bara"
_loadbig r.pozn note.txt
_write r 0
_close r
%vst
na:2.
obrazky
.pr(xt Jméno:;jmeno;xy 1,0 Memo:;pozn;)
/

%
%vst
na:1.
obrazky
.pr(xt Jméno:;jmeno;xy 1,0 Memo:;pozn;)
/

%
.enable substitution
_openr r obrazky
_read r
_pictsize r.pozn
;'r.jmeno' '$poc1' x '$poc2'
_read r
;'r.jmeno' 'r.pozn'
_close r
bye
