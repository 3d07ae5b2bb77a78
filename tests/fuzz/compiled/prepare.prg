wrcmp /sr source.prg
ren source.cmp input.cmp
bye
