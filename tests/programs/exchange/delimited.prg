.ver 3
.enable substitution
%cpo
zak
%
%csv
ch.
in.csv
zak
;
.co()
%
%zmt
cs.
out.csv
zak
.co()
;
%
%zmt
cs:2,od:44.
some.csv
zak
.co()
plat > 100.00;
"Pay",plat,
"Name",jmeno.
%
bye
