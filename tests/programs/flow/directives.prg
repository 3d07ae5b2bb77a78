.; test: source-only
.es
.define a,b
.define -b
n=2
#ifdef A
;a
#ifdef b
;wrong
#else
;not b
#endif
#else
#ifndef c
;wrong
#endif
;wrong
#endif
#if(n == 2)
;if
#endif
#ifnot(n == 2)
;wrong
#endif
.goto label
#ifndef a
.label:
;wrong
#else
.label:
;the label that counts
#endif
bye
