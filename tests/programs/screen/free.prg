.; "free" lets .xy without a sign of alignment write as .xy with a blank.
.es
.onerr refused
.xy2,3,"first"
;not reached
.refused:
;error '$filerr'
.enable free
.xy4,3,"second"
.xy5,5,"third"
.disable free
.xy.70,0,"centred"
bye
