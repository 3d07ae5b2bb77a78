.ver 3
.enable substitution
.; A column specification names a related table: F1 in the field offers its records, and the chosen one gives the
.; record its values, by equal names, or with option ad by the first transfer list (the fields of the form, "!",
.; and on the next line those of the related table). The second list names the keys by which the form's record
.; points at the related record that the list offers first; without it the field's namesake does. Esc keeps the
.; record as it was. Here the list opens on B2, which the code names, so that Down takes C3.
@fill
_openw t (kod(re:4),nazev(re:10),jcena(dd:6:2)) polozky
_close t
%vst
.
polozky
.pr(xt Kód:;kod;xt  ;nazev;xt  Cena:;jcena;)
kod
.
zbozi


jcena
ad.
zbozi
jcena!
cena
kod


/

%
_openr t polozky
.dalsi:
_read +t
.ift $eof .goto konec
;'$strlen': 't.kod' 't.nazev' 't.jcena'
.goto dalsi
.konec:
_close t
bye
