.ver 3
.enable substitution
.; A mask procedure over a table with its two block marks. Showing it passes the second mark once the fields
.; have been shown; in edit mode the first mark sends the program to the field at which editing resumes.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
i=0
.do(i < 6)
i+=1
z.nazev:="Obec'i'"
z.psc=i*10
_write z 0
.end_do
_close z
_openr r obce
.win(1,1,8,30)
.cf r,2
.call form()
.call form()
.wait
.er
.call form()
log:="left '$nul' at '$exstat' key '$strlen' in row"
.br -1,row
log:=log|" 'row' with 'r.nazev' 'r.psc'"
.ef
;'log'
bye
.form:()
.ba Obec
.bp
.rda 1,1,r.nazev,12
.rda 2,3,r.psc,5
.bi
.end_call
