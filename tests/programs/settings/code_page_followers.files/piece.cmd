.piece:()
;piece ž 'numb("ž")'
.end_call
