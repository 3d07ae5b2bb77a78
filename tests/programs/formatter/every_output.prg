.; One text through every output of the formatter, each written out byte for byte: the single page, the page with
.; its head, tab stops and double spacing, the help project, the printed pages with and without paging, on the
.; screen, and the function's page.
%htm
so,hl,88. a.htm
a.txt
%
%htm
so,r2. b.htm
a.txt
%
%chm
so,ob. d.htm
a.txt
%
%nak
so,ob,kb. a.prn
a.txt
%
%nak
so,ns,88,r2,de:1. b.prn
a.txt
%
%nak
so,ti,ns. c.prn
a.txt
%
.enable substitution
.openr a.txt
t:=""
.more:
.read line
.ift $eof .goto ended
t:=t+line+char(13)+char(10)
.goto more
.ended:
.close
p:=html(t,1)
.open8 f.htm
.datax 'p'
.close
bye
