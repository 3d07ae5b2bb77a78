.ver 3
.enable substitution
.; A numbered menu with more entries than rows is kept in the station's file after it ran, and asked for again it is
.; shown from there, at the entry chosen last: without the file it is error 44. .remmen deletes the file. The check
.; shows the file's bytes: the head (colours, corner, rows, width, the last choice, the length) and the packed texts.
.bigmen(2,1,1,2,20,"Měsíce","Esc")
;Leden
;Únor
;Březen
;Duben
first=$strlen
.askn n
;first run: 'n'
m=first
.askn(m)
;from the file: 'm'
copy big*.men kept.men
del big*.men
.onerr gone
m=first
.askn(m)
.gone:
;file gone: '$filerr'
.onerr
.remmen(first)
.bigmen(2,1,1,2,20,"Dny","Esc")
;Pondělí
;Úterý
;Středa
second=$strlen
.askn n
.remmen(second)
bye
