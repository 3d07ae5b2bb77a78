.ver 3
.enable substitution
.; Each occurrence of the chosen group is a record; the one in the comment is none.
%xml
sk.
in.xml
pol
polozka
%
_openr f pol
_read f 1
_list f
_read f 2
_list f
_read f 3
_list f
_close f
.; The export is read by an outside reader, and by the import again.
%eml
id.
pol
export.xml
sklad
polozka
%
%xml
sk.
export.xml
zpet
polozka
%
_openr f zpet
_read f 2
_list f
_close f
.; Without a group the whole document is one record.
%xml
.
in.xml
cele
%
_openr g cele
_read g 1
_list g
_close g
%eml
.
cele
cele.xml
%
%eml
ca.
cele
ca.xml
%
.; A table named by its document takes the structure that the document shows.
.enable quiet
%xml
.
in.xml
in
%
.disable quiet
_openr d in.xml
_read d 1
_list d
_close d
%xml
rs.
in.xml
out
%
%xml
po,rs.
old.xml
old
%
%xml
sk,rs.
in.xml
skupina
polozka
%
%xml
re,rs.
old.xml
texty
%
%xml
.
old.xml
old
%
_openr o old
_read o 1
_list o
_close o
.; A given definition takes what it names and leaves out the rest.
.enable quiet
%cpo
zbozi
%
.disable quiet
%xml
sk.
zbozi in.xml
dane
polozka
%
_openr h dane
_read h 2
_list h
_close h
.; A foreign file that is XML is one record of its definition.
.enable quiet
%cpo
plocha
%
.disable quiet
%cmt
in.xml
zbozi
plocha
;
.co()
%
_openr p plocha
_read p 1
_list p
_close p
.onerr flat
%eml
.
plocha
flat.xml
%
.flat:
;flat '$filerr'
%xml
.
wide.xml
wide
%
_openr w wide
_read w 1
_list w
_close w
.onerr bad
%xml
.
bad.xml
bad
%
.bad:
;mismatch '$filerr'
.onerr cut
%xml
.
cut.xml
cut
%
.cut:
;unended '$filerr'
.; With "kb" print blocks give the values: a text in place of a value, 1 to leave out an item, 2 a group with all that
.; it holds.
%eml
kb,id.
pol
kb.xml
nazev
.pr(xt Zboží:;nazev;)
datum
.pr(xt 1;)
kod
.bpr
.se(kod == "A1") .then
.pr(xt 1;)
.pr(xt K-;kod;)
.epr
/
sklad
polozka
%
%eml
kb.
cele
bez.xml
polozka
.pr(xt 2;)
/
%
bye
