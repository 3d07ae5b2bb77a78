.; A table that another file holds whole is read from its stretch of that file.
.enable substitution
.openr size.txt
.read size
.close
_openr r zak
;own '$strlen'
_connect r box.bin, 16, 'size'
;count '$strlen'
.more:
_read +r
.ift $eof .goto done
;'r.cis' 'r.jmeno' 'r.castka'
.goto more
.done:
.onerr readonly
_write r 1
.readonly:
;'$filerr'
.onerr beyond
_connect r box.bin, 16, 'size'+5
.beyond:
;'$filerr'
.; A packed stretch: its length is -1 (0xFFFFFFFF), and a header and a zlib stream stand at its start.
_connect r packed.bin, 4, -1
;packed '$strlen'
_read r 3
;'r.jmeno'
.onerr broken
_connect r broken.bin, 4, -1
.broken:
;'$filerr'
bye
