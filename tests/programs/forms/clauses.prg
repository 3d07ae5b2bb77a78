.ver 3
.enable substitution
.; A list in square brackets and the field clauses name fields of the screen, a clause with its options, its column
.; ("/" for none) and two print blocks. A name that is not on the screen, or a list without its "]", is refused while
.; the definition is read.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
[nazev, kod{1} 12-, xs:2]
nazev
hl.
/


/

%
;first: '$exstat'
.onerr clause
%vst
na:1.
zbozi
.pr(xt Kód:;kod;)
nazev
hl.
/


/

%
.clause:
;clause: '$filerr'
.onerr list
%vst
na:1.
zbozi
.pr(xt Kód:;kod;)
[kod, cena]
/

%
.list:
;list: '$filerr'
.onerr unclosed
%vst
na:1.
zbozi
.pr(xt Kód:;kod;)
[kod

%
.unclosed:
;unclosed: '$filerr'
bye
