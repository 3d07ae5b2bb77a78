.ver 3
.enable substitution
.; Controls that show what must exist end the panel with an error: a picture slot without its variable, a record
.; list without its table, over a variable that is no table, or with a field that the table lacks.
%cpo
zbozi
%
_openw r zbozi
_close r
_openr r zbozi
text:="abc"
krok=0
.dalsi:
krok+=1
.onerr chyba
.if(krok == 1) .goto slot
.if(krok == 2) .goto tabulka
.if(krok == 3) .goto druh
.if(krok == 4) .goto pole
bye
.chyba:
;'krok': error '$filerr'
.goto dalsi
.slot:
.bpl
0,112
P2 8,16,120,320,"Obrázek"

Od 0,16,32,32 nic

.epl
.tabulka:
.bpl
0,112
P2 8,16,120,320,"Tabulka"

Mr 0,16 t.nazev Zboží:|nazev

.epl
.druh:
.bpl
0,112
P2 8,16,120,320,"Text"

Mr 0,16 text.nazev Zboží:|nazev

.epl
.pole:
.bpl
0,112
P2 8,16,120,320,"Pole"

Wr 0,16,2,160 r.nazev Zboží:|nazev,vaha

.epl
