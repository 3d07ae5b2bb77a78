.ver 3
.enable substitution
.; A mask tied to a table shows its records one under another, a strip of two rows for each.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
i=0
.do(i < 20)
i+=1
z.nazev:="Obec'i'"
z.psc=i*10
_write z 0
.end_do
_close z
_openr r obce
.win(1,1,8,30)
.cf r,2
step=0
.show:
.rda 1,1,r.nazev,12
.rda 2,3,r.psc,5
.wait
step+=1
.if(step == 1) .goto moved
.if(step == 2) .goto selected
.if(step == 3) .goto rows
.if(step == 4) .goto typed
.goto wrong
.moved:
.; Within the rows only the current one moves; past the last one the strips scroll.
c=0
.do(c < 5)
c+=1
.con +
.end_do
log:="five on: '$strlen' eof '$eof' 'r.nazev'"
.goto show
.selected:
.do(1)
.con +
.ift $eof .break
.end_do
log:=log|"; at the end: '$strlen' 'r.nazev'"
.; Only the records that meet the condition are shown; .fnd + finds the first of them.
.rl psc>150
.fnd +
log:=log|"; first over 150: '$strlen' eof '$eof'"
.goto show
.rows:
.br -1,row
.br 0,-1
log:=log|"; row 'row', last of '$filerr' in a table of '$strlen'"
.br 0,99
.br -1,row
log:=log|"; still 'row' 'r.nazev'"
.rl psc>1000
.fnd -
log:=log|"; none: eof '$eof' 'r.nazev'"
.; Editing goes to the field in the current row, and from its last field to the next row; Esc leaves.
.rl
.br 0,2
.er
.goto show
.typed:
.br -1,row
log:=log|"; Enter on the last field goes on in row 'row' with 'r.nazev'"
.ef
;'log'
.; A leading strip stays free above the rows: three strips of two rows fit the eight rows of the window.
_read r 1
.cf r,2,1
.rda 1,1,r.nazev,12
.br 0,-1
;rows under a leading strip: '$filerr', the last 'r.nazev'
.; With a browse mode the rows are filled from the table's last record.
.cf r,2
.br 1
.rda 1,1,r.nazev,12
.br 0,-1
;filled from the end: '$filerr' 'r.nazev'
.ef
.; A strip that does not fit, a name that is too long, and statements without a browse.
.onerr bad
.cf r,30
.bad:
;no row fits: '$filerr'
_openr dlouhejmeno obce
.onerr long
.cf dlouhejmeno,2
.long:
;long name: '$filerr'
.onerr nocon
.con +
.nocon:
;.con alone: '$filerr'
.onerr nofnd
.fnd
.nofnd:
;.fnd alone: '$filerr'
bye
.wrong:
;wrong step 'step'
bye
