.; damaged: packed.zip
.onerr failed
pip packed.zip/df
md out
pip out=packed.zip/dc
;all read
.failed:
bye
