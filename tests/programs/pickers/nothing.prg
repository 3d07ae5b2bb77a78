.ver 3
.; A pattern with "*" that matches nothing ends the manager after a message.
mm *.none
;after the manager
bye
