.; test: timeout 50
.; A document of many distinct names is read in time that grows with its length alone.
.enable substitution
%xml
.
names.xml
names
%
%xml
.
attributes.xml
attributes
%
_openr n names.xml
_read n 1
;'n.e99999' 'n.e0'
_close n
bye
