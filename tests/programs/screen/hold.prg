.es
.; A press shorter than the first hold time is not reported.
.wtest ld:6 zn
;short press: '$strlen' '$filerr'
.wtest ld:6 zn
;held press: '$strlen'
.; A button held on from before is reported again only with a second hold time.
.wtest ld zn
;still held: '$strlen' '$filerr'
.wtest ld:0:3 zn
;held again: '$strlen'
bye
