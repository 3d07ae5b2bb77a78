.; se(k,n,v) in an assignment to an array element also fills the n - 1 elements k, 2k ... after it, as far as the
.; array goes; the element itself takes the result k, as in a record program.
.enable substitution
.array p[6]
p[1]=se(2,3,9)
;'p[1]' 'p[2]' 'p[3]' 'p[4]' 'p[5]' 'p[6]'
.array q[5]
q[2]=se(3,4,7.5)
;'q[1]' 'q[2]' 'q[3]' 'q[4]' 'q[5]'
.array m[2:3]
m[1:2]=se(1,3,4)
;'m[1:1]' 'm[1:2]' 'm[1:3]' 'm[2:1]' 'm[2:2]' 'm[2:3]'
x=se(2,3,5)
;'x'
bye
