@load zak
%sum
.
zak
(mesto(re:9),castka(dd:6:2),pocet(dd:3:0)) souc
mesto.
castka!
pocet.
%
@show souc
%sum
po,ob,oz.
zak
(mesto(re:9),celkem(dd:6:2),nejvic(dd:6:2),pocet(dd:3:0),prumer(dd:6:1)) souc
mesto.
castka.
celkem.
pocet.
castka>0;
.co(.if(castka>nejvic) nejvic=castka)
.co(prumer=celkem/pocet)
%
@show souc
.; The counted sections of the print-count words, over several lines and on one, count alike.
%sum
po,ob,oz.
zak
(mesto(re:9),celkem(dd:6:2),nejvic(dd:6:2),pocet(dd:3:0),prumer(dd:6:1)) souc
mesto.
castka.
celkem.
pocet.
castka>0;
.bpco
.if(castka>nejvic) nejvic=castka
.epco
.pco(prumer=celkem/pocet)
%
@show souc
.; Running sums: the sum record of each key is written over after each record, so there is one for each key.
%sum
ci.
zak
(mesto(re:9),castka(dd:6:2),pocet(dd:3:0)) souc
mesto.
castka!
pocet.
%
@show souc
.; With "pv" the sums go on from the record that the relation has for the key; a new key gets one of its own.
_openrw s souc
_read s 2
s.mesto:="Aš"
_write s 2
_close s
%sum
pv.
zak
(mesto(re:9),castka(dd:6:2),pocet(dd:3:0)) souc+
mesto.
castka!
pocet.
%
@show souc
.onerr outside
.bpco
.outside:
;outside a block: '$filerr'
bye
