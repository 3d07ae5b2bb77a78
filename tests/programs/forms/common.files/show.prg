.; Lists the goods as the file holds them now.
_openr r zbozi
.dalsi:
_read +r
.ift $eof .goto konec
;'$strlen': 'r.kod' 'r.nazev' 'r.cena' vm='r.vm'
.goto dalsi
.konec:
_close r
