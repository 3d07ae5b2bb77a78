.ver 3
.enable substitution
.; Down in a radio group passes over a dimmed item, Space ticks a box, Tab passes over a control marked "!",
.; a field over the date 0 is empty and stays 0, and Alt with a marked letter presses its button.
datum=0
zmeny=0
.bpl
0,112
P2 8,16,208,480,"Skupiny"

Rb 0,16 druh Druh|1Jedna|2Dvě|0Tři
.if($stav == 3) zmeny+=1
Re 96,16 skryte Skryté:|_____
!
Za 0,240 volby Volby|0A|0B|0C

Da 112,16 datum Datum:|__________

Bu 144,40,16,96 konec Konec

Bu 144,200,16,96 kopie Kopie

.epl
;druh='druh' volby='volby' datum='datum' skryte='skryte' konec='konec' kopie='kopie' zmeny='zmeny'
