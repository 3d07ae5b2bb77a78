.; test: exit 1
.onerr outer
x=broken(1)
.outer:
;wrong
.broken:(n)
.goto nikde
.end_call
