.; test: source-only
.es
.enable quiet
wrcmp /sr far
wrcmp /rt far out\
wrcmp /sr open
failed=$exstat
trtxt texts.txt,chyby
trhlp help.hlp
.disable quiet
;failed 'failed'
@far.cmp
@out\far.crt
.onerr refused
.openr far.cmp
.refused:
;'$filerr'
.onerr damaged
@damaged.cmp
.damaged:
;'$filerr'
bye
