@itself
.done:
;'$filerr'
bye
