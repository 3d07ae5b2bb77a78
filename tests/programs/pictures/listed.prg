.; A listing on the screen: a picture takes its column's blanks, and neither the standard output nor a copy of the
.; screen's output holds any of its bytes. A memo that holds a picture shows it; one that holds text shows the text.
.enable quiet
%cpo
obrazky
%
_openw r obrazky
r.jmeno:="Adam"
_loadbig r.pict red.bmp
_loadbig r.pozn red.bmp
_write r 0
r.jmeno:="Bara"
_loadbig r.pozn note.txt
_write r 0
_close r
%opt
ti,ns.
obrazky
jmeno pict pozn en
;
%
_putscreen copy.txt
%opt
ti,ns.
obrazky
jmeno pict pozn en
;
%
_putscreen #
bye
