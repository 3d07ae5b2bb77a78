.ver 3
.enable substitution
.; F1 on a field with an event runs its label as a subroutine of the program, or calls a procedure of it, which asks
.; the form about its record, changes its keys and moves fields into it from another table.
@fill
.setn krok=0
_openr s zbozi
_read s 3
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
kod
ca. kontrola
/


nazev
go. udalost
/


/

%
@show
_close s
bye
.udalost:
.setn z=zvst()
.setn p=jump("Nazev")
.setn q=jump("!kod")
.setn n=jump("cena")
;změna='z' pole='p' skok='q' není='n'
.inc krok
.if krok=1 .setn v=vst(2, 316)
.if krok=2 .setn m=move("s", 1)
.if krok=2 .setn z=zvst()
.if krok=2 ;po přenosu='z'
.if krok=3 .setn v=vst(0, -1)
.return
.kontrola:()
;called on 'jump("kod")'
.end_call
