.; The even pages alone, with a binding offset of 3 on a margin of 4; then the question before each page.
%lst
so,ce,fo:10:40,ok:4:0,ls:2:3. even.txt
a.txt
%
%lst
so,ce,fo:10:40,pg:-1. asked.txt
a.txt
%
bye
