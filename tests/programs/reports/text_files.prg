.; Pages of a text file, a choice of pages, colour markers, an empty file, and typing.
%lst
so,ce,q5:18,fo:20:60. all.txt
a.txt
%
%lst
so,ce,q5:18,fo:20:60,pg:2:2. second.txt
a.txt
%
%lst
sp,ce,hs. marked.txt
colour.txt
%
%lst
so,ce,pr:2. plain.txt
colour.txt
%
%lst
so,ce. none.txt
empty.txt
%
%typ
t*.dat
%
.enable substitution
t:=nak("jedna dve tri",9,"[","]")
;'t'
bye
