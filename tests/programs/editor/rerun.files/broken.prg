.enable substitution
;start
x=1
x=y+1
;continued with x='x'
