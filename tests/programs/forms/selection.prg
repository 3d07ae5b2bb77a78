.ver 3
.enable substitution
.; Option po gives the form a selection of its own: only the records that meet it are shown, and a record that
.; fails it is refused, with the table's name in the error window. Option aa gives key expressions: F4 then asks
.; for a value of each, parted by blanks, and shows the records whose keys have them; a key left out is not looked
.; at, and a value that does not fit its key is refused.
@fill
%vst
po:1,na:1.
zbozi
cena > 15
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
@show
%vst
aa,na:1.
zbozi
kod:1,cena
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
;keys: '$vstpod'
bye
