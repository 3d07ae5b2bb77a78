.ver 3
.enable substitution
.; Ins starts a new record behind the last row, which is added when the cursor leaves it; Del deletes the current
.; record (the question takes its first answer, Yes), and the next row takes its place.
@fill
grd !ZAK
@show
bye
