.ver 3
.enable substitution
.; A group linked to the group before (option vi) shows only the records whose keys, given as those of a link
.; ("cislo", the item of the same name in the table before), equal that group's record: the lines of the invoice
.; shown above. When the invoice changes, the lines follow it, and a new line starts with the invoice's number.
.; With de:1 the group shows all lines of the invoice, one to a row.
_openw f (cislo(dd:4),odberatel(re:10)) faktury
f.cislo=1
f.odberatel:="Alfa"
_write f 0
f.cislo=2
f.odberatel:="Beta"
_write f 0
_close f
_openw r (cislo(dd:4),kod(re:4),mnoz(dd:4)) radky
r.cislo=1
r.kod:="X1"
r.mnoz=3
_write r 0
r.cislo=2
r.kod:="Y1"
r.mnoz=7
_write r 0
r.cislo=1
r.kod:="X2"
r.mnoz=4
_write r 0
_close r
%vst
na:1.
faktury
.pr(xt Faktura:;cislo;xt  ;odberatel;)
/

vi,na:1.
radky
cislo
.pr(xy 2,0 Řádek:;cislo;xt  ;kod;xt  ;mnoz;)
/

%
_openr r radky
.dalsi:
_read +r
.ift $eof .goto konec
;'$strlen': 'r.cislo' 'r.kod' 'r.mnoz'
.goto dalsi
.konec:
_close r
%vst
na:1.
faktury
.pr(xt Faktura:;cislo;xt  ;odberatel;)
/

vi,de:1,na:1.
radky
cislo
.pr(xy 2,0 Řádek:;cislo;xt  ;kod;xt  ;mnoz;)
/

%
bye
