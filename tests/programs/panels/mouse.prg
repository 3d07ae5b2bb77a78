.ver 3
.enable substitution
.; Clicks choose a radio button, tick a box, run an output window's text for the press and the release, and press a
.; button.
datum=0
zmeny=0
kliky:=""
.bpl
0,112
P2 8,16,208,480,"Skupiny"

Rb 0,16 druh Druh|1Jedna|2Dvě|0Tři
.if($stav == 3) zmeny+=1
Re 96,16 skryte Skryté:|_____
!
Za 0,240 volby Volby|0A|0B|0C

Da 112,16 datum Datum:|__________

Wn 176,40,32,160 okno
.if($stav > 0) kliky:=kliky+"'$stav'"
Bu 144,40,16,96 konec Konec

Bu 144,200,16,96 kopie Kopie

.epl
;druh='druh' volby='volby' datum='datum' skryte='skryte' konec='konec' kopie='kopie' zmeny='zmeny' kliky='kliky'
