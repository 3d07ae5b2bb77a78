.; test: source-only
.read $key
.gosub inner
.gosub inner
b=2
;done
bye
.inner:
a=1
.return
