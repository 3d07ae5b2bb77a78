.piece:()
;assembled
.end_call
