.ver 3
.; In the file manager Enter on a table opens it in the grid; its file name is taken as it stands, comma and all.
mm
bye
