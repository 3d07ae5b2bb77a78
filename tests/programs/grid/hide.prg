.ver 3
.enable substitution
.; Columns are hidden one by one from the column menu; the last one stays, and a box says so. Hidden columns come
.; back from the column menu behind the current one.
@fill
grd !ZAK
bye
