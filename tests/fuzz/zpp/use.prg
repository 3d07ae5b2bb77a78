.; damaged: packed.zpp
.onerr failed
pip packed.zpp/df
md out
pip out=packed.zpp/dc
;all read
.failed:
bye
