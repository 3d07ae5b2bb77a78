.; Shows the indexed records in a list; the keys come from the input.
.ver 3
.enable substitution
%mnu
towns.x01
{2,2,30,20}
"Towns"
""
name,code
%
;'$exstat' '$strlen' '$mnu' '$filerr'
bye
