.; A tab alone as the new value of a memo in %edk opens the memo in the editor; F2 keeps it, and it is stored.
.enable substitution
_openw r (jmeno(re:8),pozn(tx)) lide
r.jmeno:="Novak"
r.pozn:="first line"
_write r 0
r.jmeno:="Cerny"
r.pozn:="other"
_write r 0
_close r
%edk
lide
%
_openr r lide
_read r 1
_savebig r.pozn memo.txt
;'r.jmeno' 'r.pozn'
_read r 2
;'r.jmeno' 'r.pozn'
_close r
