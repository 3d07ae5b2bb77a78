.; damaged: a.txt vlozka.txt druha.txt
.; One formatted text, with the files that it includes, to an HTML page, a help project and printed pages.
.onerr page
%htm
so,hl,88. a.htm
a.txt
%
.page:
.onerr project
%chm
so,ob,di. d.htm
a.txt
%
.project:
.onerr printed
%nak
so,ob. a.prn
a.txt
%
;all read
.printed:
bye
