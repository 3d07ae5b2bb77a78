.knih:(n)
;library 'n'
.end_call
