.ver 3
.enable substitution
.; In the Cyrillic mode the keys of Latin letters type the letters of the Russian layout; other keys stay.
.asks a
;'a'
.codepage 20
.asks s
;'s'
.asks t
;'t'
bye
