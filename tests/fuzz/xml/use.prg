.; damaged: doc.xml mixed.xml
.onerr failed
%xml
.
doc.xml
whole
%
%xml
sk.
doc.xml
each
polozka
%
%xml
po,re,rs.
mixed.xml
mixed
%
%xml
.
mixed.xml
mixed
%
;all read
.failed:
bye
