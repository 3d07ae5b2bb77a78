.ver 3
.enable substitution
.; Correcting a record: the typed values replace the old ones, Enter at the end of the record writes it and the
.; form goes on to the next record. Ins enters a new record, which is added behind the last; "N" at the end of a
.; record leaves the file as it was, and letters typed into a number are refused key by key: the number stays.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
/

%
@show
bye
