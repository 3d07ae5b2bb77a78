.; Comparing, searching and measuring texts.
.enable substitution
n=e1("abc","abd")
;e1(abc,abd) 'n'
n=e1("ab","abc")
;e1(ab,abc) 'n'
n=e1("ab ","ab")
;e1(ab ,ab) 'n'
n=e2("ab ","ab")
;e2(ab ,ab) 'n'
n=e0("Č","č")
;e0(Č,č) 'n'
n=e3("čaj  ","CAJ")
;e3(čaj  ,CAJ) 'n'
n=t0("Hello","LL")
;t0(Hello,LL) 'n'
n=t1("Hello","LL")
;t1(Hello,LL) 'n'
n=t0("Hello","")
;t0(Hello,) 'n'
n=t0r("abab","AB")
;t0r(abab,AB) 'n'
n=t1r("abab","a")
;t1r(abab,a) 'n'
n=t4("abc","B  ")
;t4(abc,B  ) 'n'
n=t5("abc","b  ")
;t5(abc,b  ) 'n'
n=t1("abc","b  ")
;t1(abc,b  ) 'n'
n=t4r("one two three  "," ")
;t4r(one two three  , ) 'n'
n=t5r("abab","b ")
;t5r(abab,b ) 'n'
n=t2("aab","a")
;t2(aab,a) 'n'
n=t3("xyz","abc")
;t3(xyz,abc) 'n'
n=t2r("abaa","a")
;t2r(abaa,a) 'n'
n=t3r("a-b-c","+-")
;t3r(a-b-c,+-) 'n'
n=t0("Łódź a Plzeň","PLZEN")
;t0(Łódź a Plzeň,PLZEN) 'n'
n=strl("ab  ")
;strl(ab  ) 'n'
n=strl("")
;strl() 'n'
n=strl("Łódź")
;strl(Łódź) 'n'
n=numb("A")
;numb(A) 'n'
n=numb(char(0))
;numb(char(0)) 'n'
bye
