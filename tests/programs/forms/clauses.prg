.ver 3
.enable substitution
.; A field clause names a field of the screen and gives its options, its column ("/" for none) and two print
.; blocks; a clause for a name that is not on the screen is refused while the definition is read.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
nazev
hl.
/


/

%
;first: '$exstat'
.onerr refused
%vst
na:1.
zbozi
.pr(xt Kód:;kod;)
nazev
hl.
/


/

%
;second: '$exstat'
.refused:
;refused: '$filerr'
bye
