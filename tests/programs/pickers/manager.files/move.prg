.ver 3
mm
bye
