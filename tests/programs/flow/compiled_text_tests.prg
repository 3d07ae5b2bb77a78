.; Texts compared with short literals in loops that run from compiled steps, alone and joined, turned round and not
.; equal: every length up to past the longest that the short way takes, texts that differ only at the start, in the
.; middle or at the end, a literal assigned in each round, and a text with a NUL, which reads as a blank.
.ver 3
.enable substitution
k=0
same=0
other=0
joined=0
turned=0
copied=0
.do(k < 21)
  w:=cu("abcdefghijklmnopqrstu",1,k)
  k+=1
  .if(w == "") same+=1
  .if(w == "a") same+=2
  .if(w == "abc") same+=4
  .if("abcd" == w) same+=8
  .if(w == "abcdefg") same+=16
  .if(w == "abcdefgh") same+=32
  .if(w == "abcdefghijklmno") same+=64
  .if(w == "abcdefghijklmnop") same+=128
  .if(w == "abcdefghijklmnopq") same+=256
  .if(w == "xbc" || w == "axc" || w == "abx") other+=1
  .if(w == "abcdefgX" || w == "Xbcdefgh" || w == "abcXefgh") other+=1
  .if(w == "abcdefghijklmnoX" || w == "abcdefgXijklmnop") other+=1
  .if(w <> "abcdefghij" && k > 5) joined+=1
  .if(k > 3 && w != "abcde") joined+=100
  .if(!(w == "ab") || k == 4) turned+=1
  .ifnot(w == "abcdefghijkl") turned+=100
  v:="abcdefgh"
  .if(v == "abcdefgh" && k > 0) copied+=1
  v:="ab"
  .if(v == "ab") copied+=100
.end_do
;'same' 'other' 'joined' 'turned' 'copied'
n:="ab'char(0)'"
k=0
.do(k < 3)
  k+=1
  .if(n == "ab ") copied+=1000
  .if(n == "ab" || k == 2) copied+=10000
.end_do
;'copied'
