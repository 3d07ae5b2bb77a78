.; Knihovna sestav. Každá píše do právě otevřeného okna.

.; Tržby s mezisoučty za města, z generátoru sestav. Jeho odpovědi jsou po řadě: tabulka; volby (do souboru,
.; bez stránek a nadpisu); nadpis; okraj; šířka; tisknout každou větu; počet klíčů; sčítané položky; klíče. Pak
.; tiskové formáty: záhlaví sestavy, záhlaví města, řádek odběratele, součet za město a součet za vše.
.trzby:()
%tbn
trzby
hs:2,da,ns,sp. trzby.txt
Tržby
0
70
1
1
pocet,celkem,dluh.
mesto.
.pr(xx:r <116> Odběratel            Faktur       Celkem         Dluh;)
.pr(xx <117> ;mesto r;)
.pr(xx <017>   ;nazev;pocet::4:::24;celkem 12t;dluh r 12k;)
.pr(xx <113>   za město;pocet::4:::24;celkem 12t;dluh r 12k;)
.pr(xx <116> Celkem;pocet::4:::24;celkem 12t;dluh r 12k;)
%
  .openr trzby.txt
  .read radek
  .do(radek != "")
    ;'radek'
    .read radek
  .end_do
  .close
.end_call

.; Sloupcový graf: nejlepší měsíc má sloupec přes celou šířku.
.mesice:()
  jmena:="leden,únor,březen,duben,květen,červen,červenec,srpen,září,říjen,listopad,prosinec,"
  sloupec:="■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■"
  celkem=sum("mesice","celkem","")
  nejvic=$poc2

  ;<116> Měsíc         Celkem
  ;
  _openr m mesice
  _read +m
  .do(!$eof)
    jmeno:=pa(","+jmena,",",",",m.mesic)
    delka:0=m.celkem*30/nejvic
    ; 'jmeno%l9''m.celkem%zu11'  <113>'sloupec[1:delka]'
    _read +m
  .end_do
  ;
  ;<116> Celkem   'celkem%zu11'
.end_call

.; Výběr i pořadí obstará index.
.dluhy:()
  ;<116> Číslo  Splatná     Odběratel                     Dluh
  ;
  dluh=0
  _openr f dluhy.ndx
  _read +f
  .do(!$eof)
    ; 'f.cislo'  'f.splatna%d10'  'f.nazev%20'  'f.dluh%zu12'
    dluh+=f.dluh
    _read +f
  .end_do
  ;
  ;<116> Celkem                                   'dluh%zu12'
.end_call

.; Faktury jednoho odběratele. Proměnná stojí v podmínce v hranatých závorkách.
.faktury:(odberatel)
  ;<116> Číslo  Vystavena    DPH        Celkem            Dluh
  ;
  celkem=0, dluh=0
  _openr f kniha
  _find f nazev == [odberatel]
  .do(!$eof)
    ; 'f.cislo'  'f.vystavena%d10'  'f.sazba%z2' %  'f.celkem%zu12'    'f.dluh%zk12'
    celkem+=f.celkem, dluh+=f.dluh
    _find f nazev == [odberatel]
  .end_do
  ;
  ;<116> Celkem                   'celkem%zu12'    'dluh%zk12'
.end_call
