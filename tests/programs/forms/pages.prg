.ver 3
.enable substitution
.; A screen taller than the form's area is cut into pages where the next field would fall below it, and at a page
.; code; the form shows the page of the field being edited. With "ef" the page list is kept with the form, and a
.; screen of more than 23 pages is refused with error 32.
@fill
.call tall()
.call tall()
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xz 12d;xt Název:;nazev;xt  Cena:;cena;)
/

%
.onerr refused
%vst
na:1.
zbozi
.pr(kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;xz 12d;kod;)
/

%
.refused:
;error '$filerr'
bye
.tall:()
%vst
na:1,rf,ef.
zbozi.frm
zbozi
{.up|r2.3,0,5,30,0,"Stránky"}
.pr()

.pr(xt Kód:;kod;xy 4,0 Název:;nazev;xy 3,0 Cena:;cena;)
/

%
.return
.end_call
