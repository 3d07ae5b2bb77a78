.; test: source-only
.es
.onerr text
%tri goods
.text:
;text behind the keyword '$filerr'
.onerr unclosed
.goto last
.unclosed:
;no closing line '$filerr'
bye
.last:
%spr
an answer
