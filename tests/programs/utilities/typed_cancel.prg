.; A ";" or a quote typed for the table ends the utility, as an empty answer does, and the program goes on.
_openw r (a(re:2)) goods
_write r 0
_close r
tri
;after the semicolon
tri
;after the quote
bye
