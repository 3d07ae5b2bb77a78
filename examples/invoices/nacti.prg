.; Načte odběratele a faktury z textových souborů a připraví z nich tabulky pro sestavy.
.; Každá tabulka vzniká znovu, takže program lze spouštět opakovaně.
.; Utilita (%csv, %tri ...) si bere odpovědi z řádků až po "%". První bývají volby; samotná tečka znamená žádné.

.; Popisy tabulek (*.rsd) se přeloží na definice.
%cpo
firmy
%
%cpo
faktury
%

.; Sloupce textového souboru přejdou do položek téhož jména.
%csv
.
odberatele.csv
firmy
;
.co()
%

.; U faktur se zbylé položky hned dopočítají.
%csv
.
faktury.csv
faktury
;
.begin_count
celkem=zaklad+zaklad*sazba/100
dluh=celkem-uhrazeno
splatna=ad(vystavena,14)
mesic=me(vystavena)
.end_count
%

.; Kniha faktur: obě tabulky se seřadí podle kódu odběratele a spojí.
%tri
firmy
kod.
faktury
kod,cislo.
%
%spo
.
faktury
firmy
(@faktury@,nazev(re:20),mesto(re:10)) kniha
kod.
nazev,mesto.


%

.; Pro nabídku se odběratelé hodí podle abecedy.
%tri
firmy
nazev.
%

.; Součty za měsíce.
%tri
kniha
mesic.
%
%sum
.
kniha
(mesic(cc:12),celkem(dd:7:2)) mesice
mesic.
celkem!

%

.; Součty za odběratele. Řadí se česky: Cheb je až za Hodonínem.
%tri
kniha
mesto,nazev,cislo.
%
%sum
.
kniha
(mesto(re:10),nazev(re:20),pocet(dd:3),celkem(dd:7:2),dluh(dd:7:2)) trzby
mesto,nazev.
celkem,dluh!
pocet.
%

.; Index, který z knihy ukazuje jen nedoplacené faktury, od nejdéle splatné.
%ind
kniha
dluhy.ndx
splatna,cislo.
dluh > 0;
%
