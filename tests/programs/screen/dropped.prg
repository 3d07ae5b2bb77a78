.ver 3
.enable substitution
.; A file dropped on the window moves the mouse to the left edge, at the height of the drop.
.putmouse(4,12)
.wait
.getmouse
;'$strlen' '$filerr'
bye
