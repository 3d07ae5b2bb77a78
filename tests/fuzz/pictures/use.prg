.; damaged: p.bmp q.bmp p.png p.pcx p.tif p.jpg
.onerr failed1
%lst
pf,ce,hp. bmp.pdf
p.bmp
a.txt
%
.failed1:
.onerr failed2
%lst
pf,ce,hp. bmp4.pdf
q.bmp
a.txt
%
.failed2:
.onerr failed3
%lst
pf,ce,hp. png.pdf
p.png
a.txt
%
.failed3:
.onerr failed4
%lst
pf,ce,hp. pcx.pdf
p.pcx
a.txt
%
.failed4:
.onerr failed5
%lst
pf,ce,hp. tif.pdf
p.tif
a.txt
%
.failed5:
.onerr failed6
%lst
pf,ce,hp. jpg.pdf
p.jpg
a.txt
%
.failed6:
;all read
bye
