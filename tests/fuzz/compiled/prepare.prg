wrcmp /sr source
ren source.cmp input.cmp
bye
