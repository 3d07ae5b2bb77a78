.; Lines with comments behind their statements run from compiled steps as the reader keeps them, also once the
.; reading of comments is switched within the loop.
.ver 3
.enable substitution
k=0
a=0
b=0
.do(k < 30)
  k+=1 <* the count *>
  a=a+k <* a sum *>
  .if(k > 10) b+=1 <* late *>
  .if(k == 15) .enable txtcomment
  .if(k == 20) .disable txtcomment
.end_do
;'k' 'a' 'b'
bye
