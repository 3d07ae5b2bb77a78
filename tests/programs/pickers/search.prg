.ver 3
.enable substitution
.; The lines that hold a text, whatever the case of its letters, Czech ones included; fnd- searches the given
.; directory alone. The check compares what the screen shows with grep -in.
_putscreen found.lst
fnd- *.txt řádek
_putscreen #
;files '$filerr', bytes '$exstat'
bye
