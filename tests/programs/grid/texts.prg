.ver 3
.enable substitution
.; A file "grd4" along the program path gives the pop-up menus texts of its own: here the third item of the column
.; menu.
@fill
grd ne:1.ZAK
bye
