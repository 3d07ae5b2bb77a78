.; A form over one table starts on record 1 with "na:1"; PgDn and PgUp step, Ctrl+PgDn goes to the last record,
.; and Esc ends the form, after which the program goes on.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
/

%
;po formuláři
bye
