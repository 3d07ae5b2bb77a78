.ver 3
.enable substitution
.xyz t 10,5,10,""
.xyzn n 8,6,10,"7"
.xyzl f 1,7,10,"n"
;'t' 'n'
.ift f ;yes
.uplow t
;'t' '$strlen'
.upper t
;'t'
.messagebox "Text","Titul",3,4,1
;'$strlen'
bye
