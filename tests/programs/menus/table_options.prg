.ver 3
.enable substitution
.; "na" with "st" opens the list at the record chosen last, in the row where it stood; "mz" compares typed letters
.; from the line's first character, so that the blanks before a number count; "vm" lists deleted records.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
.call add("Hora",1)
.call add("Cibule",2)
.call add("Chata",3)
.call add("Adam",4)
.call add("Ihned",5)
.call add("Hruška",6)
.call add("Chléb",7)
_close z
.enable quiet
%ind
obce
obce.x01
nazev.
obce
obce.x02
psc.
obce

%
.disable quiet
.call pick("","obce.x01","nazev,psc","first")
.call pick("na,st.","obce.x01","nazev,psc","same row")
.call pick("na","obce.x01","nazev,psc","last row")
.call pick("","obce.x02","psc,nazev","typed 7")
.call pick("mz","obce.x02","psc,nazev","typed 7 from the first character")
.; A deleted record is left out, unless "vm" asks for it.
_openrw z obce
_read z 1
z.vm=1
_write z 1
_close z
.call pick("","obce.x01","nazev,psc","deleted left out")
.call pick("vm","obce.x01","nazev,psc","deleted listed")
.; The key begins where the first line's blanks end, so a wider number is not found; "fv" measures the last line.
.enable quiet
%cpo
cisla
%
.disable quiet
_openw c cisla
c.hodnota=5
_write c 0
c.hodnota=30
_write c 0
c.hodnota=200
_write c 0
_close c
.call pick("","cisla","hodnota","typed 2")
.call pick("fv","cisla","hodnota","typed 2 measured in the last line")
bye
.pick:(options,table,fields,what)
%mnu
'options'
'table'
{2,3,0,3}
"Obce"
""
'fields'
%
;'what': '$exstat' in row '$stav'
.end_call
.add:(n,p)
z.nazev:=n
z.psc=p
_write z 0
.end_call
