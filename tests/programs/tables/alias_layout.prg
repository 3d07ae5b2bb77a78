.; An alias finds its fields again when the table of its variable is opened anew with another layout.
.enable substitution
_openw r (a(dd:2),b(dd:2)) first
r.a=11
r.b=22
_write r 0
_close r
_openw r (b(dd:2),a(dd:2)) second
r.a=33
r.b=44
_write r 0
_close r
_openr r first
.setr x r
_read x 1
;'x.a' 'x.b'
_close r
_openr r second
_read x 1
;'x.a' 'x.b'
x.a=55
;'x.a' 'r.a' 'x.b'
_close r
bye
