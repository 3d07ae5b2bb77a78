.ver 3
.; The texts of the grid's keys are given once each; a second one is refused.
.enable substitution
.grdaltset "Alt+F7 sloupce"
.grdshiftset "Shift"
.onerr znovu
.grdaltset "jiný"
;no error
bye
.znovu:
;refused: '$filerr'
bye
