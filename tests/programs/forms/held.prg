.ver 3
.enable substitution
.; A form kept in a data-file variable: it is compiled once, the user corrects one record or enters a new one at each
.; _vst, and the program reads the record from the variable in between.
@fill
_vstbegin f
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
/

%
;records: '$strlen'
_vst f, 2
;corrected: '$strlen' 'f.kod' 'f.nazev' 'f.cena'
_vst f
;added: '$strlen' 'f.kod' 'f.nazev'
_vst f, 1
;left: '$strlen' 'f.kod'
_vstclose f
;closed: '$vstak'
@show
.onerr notform
_openr r zbozi
_vst r
.notform:
;not a form: '$filerr'
bye
