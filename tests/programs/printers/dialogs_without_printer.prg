.; Without any printer both print dialogs warn and set $filerr to -1.
.; test: env CUPS_SERVER=127.0.0.1:9
.enable substitution
.setprnp
;'$filerr'
.setprnd
;'$filerr'
bye
