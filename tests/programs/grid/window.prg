.ver 3
.enable substitution
.; Without a layout file, "uo:1" takes the window and the colours from the lines behind the condition of "po": a
.; window of 40 by 10 cells at row 2 and column 10, with a title and a bottom text of its own.
@fill
%grd
po,uo:1.ZAK
.se(cislo > 1)
{up,0032#,0080#,0160#,0304#,<10700>,<00700>,"Výběr \"B\"","dole")}
{<270>,<117>,<060>,<107>,<260>,<20000>,<117>,<270>}
%
bye
