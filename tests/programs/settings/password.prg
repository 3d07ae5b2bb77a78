.es
.password abcd
_openw r secrets
r.title:="treasure"
_write r 0
_close r
.password =
.password +
_openr r secrets
_read r 1
;'r.title'
_close r
.password #
.onerr denied
_openr r secrets
.denied:
;'$filerr'
bye
