.; A source in Unicode follows the internal code page, in the caller and in an open loop too.
.; test: source-only
.es
.gosub switch
;žluťoučký
page=0
.do(page < 6)
page+=3
.codepage page
code=numb("č")
;č 'code'
.end_do
.codepage 7
;kůň
bye
.switch:
.codepage 2
;příliš
.return
