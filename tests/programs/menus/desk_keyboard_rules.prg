.ver 3
.enable substitution
.; On the Czech layout the čárka before a capital R gives "Ř", as the language has no "Ŕ"; before a small one "ŕ".
n=txtk(12,2,1)
.asks s Slovo
;accents 's'
.; The keys of a macro close the keyboard: a click on its "r" afterwards types nothing.
.setkey makra
n=txtk(12,2,1)
.asks s Slovo
;macro 's'
bye
