.ver 3
.enable substitution
.; The file manager's list is a list with columns: F8 deletes every entry marked, whether by Shift and an arrow or by
.; Ctrl+PgDn, and Alt+D keeps the entries whose name holds a text, of which F8 then deletes the current one. The check
.; lists what is left.
cd spis
mm
mm
bye
