.; The file switches substitution on and makes the screen wider: .initx for this run, .init for the later ones too.
word:="on"
;'word'
.initx 1,wide.i5w
;'word'
.onerr missing
.init absent
.missing:
;'$filerr'
.init wide.i5w
