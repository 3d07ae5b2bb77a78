.ver 3
.enable substitution
$filerr=7
.wait
;went on with '$strlen', filerr '$filerr'
.nobreak
.wait
;unbreakable '$strlen'
.enbreak
.wait
;never reached
