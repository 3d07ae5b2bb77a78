.ver 3
.enable substitution
.; A panel with a control of every kind, filled from the keys; the values stay in the variables, and the record
.; lists leave the record chosen last as the table's current one.
%cpo
zbozi
%
_openw r zbozi
r.nazev:="Hruška"
r.cena=12
_write r 0
r.nazev:="Jablko"
r.cena=8
_write r 0
_close r
_openr r zbozi
_read r 1
obr=0
pocet=0
behy=0
.bpl
0,112
P2 0,16,368,600,"Objednávka"
behy+=1
Tt 0,16 Vyplňte objednávku:

Re 32,16 jmeno Jméno:|____________________

Nu 48,16 castka Částka:|_______.__

Da 64,16 datum Datum:|__________

Ob 80,16 obdobi Období:|_______

Mn 96,16 barva Barva:|červená|zelená|modrá

Rb 0,320 druh Druh|1Hotově|0Kartou|2Šekem|0Převodem

Za 96,320 volby Volby|1Doprava|0Balení|0Pojištění

Me 128,16,64,280 poznamka Poznámka

Rm 192,320,32,200 Rámeček

Os 128,520,32,48 "obr.bmp"

Od 192,520,32,48 obr

Wn 240,320,32,200 okno
;Souhrn '$stav'
Mr 160,320 r.nazev Zboží:||nazev

Wr 224,16,2,160 r.cena Ceny|cena

Bu 296,120,16,120 ok Uložit
.if($stav == 3) pocet+=1
Bu 296,300,16,120 zrus Zrušit
(1)
.epl
;jmeno='jmeno' castka='castka' datum='datum' obdobi='obdobi' barva='barva'
;druh='druh' volby='volby' ok='ok' zrus='zrus' stisk='pocet' behy='behy' filerr='$filerr' zbozi='r.nazev'
radek:=poznamka[1:1]
;memo: 'radek'
