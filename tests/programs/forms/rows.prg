.ver 3
.enable substitution
.; With "de:1" each record takes one row, and a window of five rows shows five records. Down steps to the
.; next record, Up to the previous one, and stepping past the last or the first row scrolls by one record.
@fill
_openrw r zbozi
i=3
.do(i < 7)
i+=1
r.kod:="K'i'"
r.nazev:="Zboží 'i'"
r.cena=i
_write r 0
.end_do
_close r
.win(3,5,5,40)
%vst
na:1,de:1.
zbozi
.pr(kod;xt  ;nazev;)
/

%
bye
