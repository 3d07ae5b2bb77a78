.; damaged: other.i5w
.onerr failed
.init other.i5w
;all read
.failed:
bye
