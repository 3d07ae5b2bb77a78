.; Moving a record between tables of different code pages converts its texts both ways. Page 3 is ISO 8859-2,
.; whose bytes the check judges, and a text taken back into page 0 is the text that was moved.
.enable substitution
_openw r (jmeno(re:10)) zdroj
_openw s (jmeno(re:10)) latin(4)
r.jmeno:="Žluťoučký"
_move r, s
_write s 0
_close s
_close r
_openr s (jmeno(re:10)) latin(4)
_openw z (jmeno(re:10)) zpet
_read s
_move s, z
;'z.jmeno'|
_close z
_close s
bye
