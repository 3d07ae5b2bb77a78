.translate 2,words.txt
;  dog 
;cat
cls(46)
;kept
bye
