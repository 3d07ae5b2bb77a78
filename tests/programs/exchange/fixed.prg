.ver 3
%cpo
zak
%
%csv

in.csv
zak
;
.co()
%
%cpo
few
%
%zuz
zak
few
plat > 1.00;
.co()
%
%zmt
ff.
out.txt
18
few
.co()
;
.pr(plat)
%
bye
