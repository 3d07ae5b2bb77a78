.; a small program
n=1
.if n=1
;one
.end_if
