.; test: source-only
;program
.et
a=1+1
.gosub show
.dt
;untraced
bye
.show:
;shown
.return
