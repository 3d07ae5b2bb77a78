.ver 3
.enable substitution
.; A condition typed in the language from the cell menu: one that does not compile is reported and the grid goes on
.; as it was; a second condition on the same column joins the first with "and".
@fill
grd ne:1.ZAK
bye
