.ver 3
.enable substitution
.; In the file manager Alt+F5 shows the bytes of a file, Ins marks files and F5 copies them to a directory picked
.; from a tree; a name with "=", ";", "," or an apostrophe is copied as any other. The check compares the copies
.; (cmp, stat).
mm
;left the manager
bye
