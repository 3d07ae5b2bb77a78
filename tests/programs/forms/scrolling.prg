.ver 3
.enable substitution
.; The pair in braces in the window line lets the screen run on past the lower or the right edge of the form's
.; window (1), and the window then follows the field being edited; with 0 it is kept as it stands.
@fill
%vst
na:1,rf.
zbozi
{.up|r2.3,0,5,30,{1,0},0,"Dolů"}
.pr()

.pr(xt Kód:;kod;xy 4,0 Název:;nazev;xy 3,0 Cena:;cena;)
/

%
%vst
na:1,rf.
zbozi
{.up|r2.3,0,5,30,{0,1},0,"Doprava"}
.pr()

.pr(xt Kód:;kod;xy 0,28 Název:;nazev;xy 0,54 Cena:;cena;)
/

%
.; With both switches, the bar of the lines takes room from the columns: a screen as wide as the window scrolls across.
%vst
na:1,rf.
zbozi
{.up|r2.3,0,5,36,{1,1},0,"Obojí"}
.pr()

.pr(xt Kód:;kod;xy 4,0 Název:;nazev;xy 3,20 Cena:;cena;)
/

%
.; Without the switches, what lies below the window is not drawn.
%vst
na:1,rf.
zbozi
{.up|r2.3,0,5,36,{0,0},0,"Bez posunu"}
.pr()

.pr(xt Kód:;kod;xy 4,0 Název:;nazev;xy 3,20 Cena:;cena;)
/

%
bye
