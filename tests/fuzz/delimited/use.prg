.; damaged: plain.csv wide.csv
.onerr failed
%csv
ch.
plain.csv
goods
;
.co()
%
%csv
od:44,ai,ps,mx.
wide.csv
goods
;
.co()
%
;all read
.failed:
bye
