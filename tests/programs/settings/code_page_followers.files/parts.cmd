+++
.codepage 1
;parts č 'numb("č")'
.call piece()
.exit
+++piece
