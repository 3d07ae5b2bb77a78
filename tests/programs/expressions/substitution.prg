t:="Praha";n=12.50;zero=0;day=5.3.2024;big=1234567
;off 't'
.es
;'t[1:3]' ['t%r8'] ['t%c9'] ['t%7'] ['t%3'] ['t%x7']
;'n' ['n%8'] ['n%z8'] ['n%l8'] ['zero%zn4'] ['zero%nx-4'] ['big%zu10'] 'big%h'
w=6
;'n*2+1' '(w+1)*2' ['w%z{w-3}']
period=!3.2024;moment={5.3.2024 14:30:15}
;'day%d' 'day%d10' 'period%o7' 'moment%19' 'moment%t5'
.sett yes
;'yes' 'yes%2' 'yes%3' 'yes%l4'
.; A value becomes statement text, but is not searched for apostrophes again unless .esdouble says so.
name:="built";statement:="k=w*7"
'name'=1
'statement'
;'built' 'k'
inner:="\'t\'"
;'inner'
.esdouble
;'inner'
.dsdouble
v{1}=10;v{2,3}=20;v{1000}=30;i=1
;'v001' 'v{2,3}' 'v{i}' 'v1000'
path:="c:\\dir\\"
copy:="'path'"
;'copy'
.; A plain name in small letters and one in capitals are the same variable.
a_1=7;t2:="x";mf{1}=5
;'a_1' 'A_1' 't2' 'T2' 'mf001' 'Mf001'
.ds
;off 't'
bye
