#!/usr/bin/env tuvak
.es
a=1;b=2
;'a' 'b'
a=3,b=4;;'a' 'b'
"quoted 'a'"
! a remark
+++ passed over
a=1<* a comment *>0
<* over
several <* lines
*>;a='a'
;kept \<* <* gone *>here
;one \\
line
.; Names that begin like keywords.
data1=5;key2=6;dir=7;round=8;sum=9
;'data1' 'key2' 'dir' 'round' 'sum'
word:=".goto"
'word' there
;not printed
.there:;behind a label
.ds
;'a'
BYE
