.; Lists what was written out.
_openr r vyber
.dalsi:
_read +r
.ift $eof .goto konec
;'r.cislo' 'r.jmeno' 'r.mesto'
.goto dalsi
.konec:
_close r
