.es
copy in\a.txt b
ren b c
copy c "d e"
del c
.call try("copy in\\a.txt IN\\A.TXT")
.call try("copy none x")
.call try("ren in\\a.txt in\\sub\\d.dat")
.call try("pip in\\a.txt/zz")
.call try("pip c:/cl")
.open held
.call try("copy in\\a.txt held")
.call try("del held")
.close
%pip
tree=in/tr/ex:dat
bak\*.old=in\*.*/tr
all.txt=in\a.txt
all.txt="in/b, c.txt",in\sub\d.dat/ap
all.txt=in\a.txt/ne
all.txt=in\a.txt/nw
skipped=none/ig
new\=in\*.*/td:7
stamped=a.txt/cd:"in"/tm:1.2.2003-4.5.6
ti:=all.txt
%
dir in\*.*/tr
pip bak/dd/tr
del *.none
bye
.try:(statement)
.onerr failed
'statement'
;'statement': done
.return
.failed:
;'statement': error '$filerr'
.end_call
