.es
t:="abc";n=1
.array list[2:3]
.call try("a=missing+1")
.call try("a=(1+2")
.call try("a=1+2)")
.call try("a+=2 )")
.call try("a=((((((((((((1))))))))))))")
.call try("a=(((((((((((1)))))))))))+(((((((((((abs((((((((((((1)))))))))))))))))))))))")
.call try("a=t*2")
.call try("a=1+*2")
.call try("a=99999999999999999999999")
.call try("b:=\"open")
.call try("b:={n==1?t:t")
.call try("b:=t[1")
.call try("a=list[1]")
.call try("list[3:1]=1")
.call try("t[1]=1")
.call try("v{0-1}=1")
.call try("v{1/0}=1")
.call try("f?=(n==1")
.call try("f?=(n==1) = 2")
.call try("t-=1")
.call try("missing++")
.call try("$esc++")
.call try("$key:=\"long\"")
.call try("$strlen:=\"x\"")
.call try("statement::=\"x\"")
.call try(".array big[99999:99999:99999]")
.call try(".array none[0]")
.call try(".array short[2][2]=\"abc\"")
.call try(".testa n \"1\"")
.onerr unknown
;'missing'
.unknown:
;substitution '$filerr'
deep:="("
.do($strlen < 5000)
deep+=deep
.end_do
.call try("a='deep'1")
bye
.try:(text)
statement:=text
.onerr failed
'statement'
;no error
.return
.failed:
number=$filerr
shown:=text[1:28]
;'number' 'shown'
.end_call
