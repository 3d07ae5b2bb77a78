.ver 3
.enable substitution
.; A program that writes the form's record behind its back asks for a redraw with .vstrefr: -2 only draws the fields
.; of the record as the form holds it, 0 reads the record again and draws the whole form; either once the field is left.
@fill
.setn krok=0
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
nazev
go. udalost
/


/

%
@show
bye
.udalost:
.inc krok
_openrw s zbozi
_read s 1
.if krok=1 s.nazev:="Zelená"
.if krok=2 s.nazev:="Červená"
_write s 1
_close s
.if krok=1 .vstrefr -2
.if krok=2 .vstrefr 0
.return
