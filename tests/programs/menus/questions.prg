.ver 3
.enable substitution
.askt a Pokračovat
.ask b
.ask c "Opravdu"
.ift a ;a yes
.iff b ;b no
.ift c ;c yes
.askn [0:9] n Kolik
;n='n' length='$strlen'
.asks s Jméno
;s='s' filerr='$filerr'
.asks s Jméno
;s=['s'] filerr='$filerr'
.put $key "ab",13
.asks s
;s='s'
.sete tuvak_answer
;'tuvak_answer'
.wait
;key='$strlen'
.; test: env TUVAK_ANSWER=čtyřicet dva
bye
