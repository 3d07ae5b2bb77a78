.; Whole files go into memo fields and memory files, and come out the same.
.enable substitution
_openw r (text(tx),data(so)) velke
_loadbig r.text lines.txt
_loadbig r.data noise.bin
_write r 0
_close r
_openr r velke
_read r 1
_savebig r.text lines.out
_savebig r.data noise.out
_savebig r.text part.out[2:3]
_close r
_loadbig v lines.txt
.more:
_read v s
.iff $eof .goto more
;lines '$strlen'
_rewind v
_find v "199...301"
;line '$filerr' column '$exstat'
_read v s
;'s'
_find v "199...nowhere"
.ift $eof ;not found
bye
