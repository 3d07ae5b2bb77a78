.; Lists the customers as the file holds them now.
_openr r zak
.dalsi:
_read +r
.ift $eof .goto konec
;'$strlen': 'r.cislo' 'r.jmeno' 'r.mesto' vm='r.vm'
.goto dalsi
.konec:
_close r
