.; Kniha faktur: načte data z textových souborů a z nabídky ukazuje sestavy.
.; Bez displeje vytiskne přehled tržeb a skončí.

.enable substitution

.; Utility budou pracovat mlčky.
off
@nacti
.lib sestavy

.if(maDisplej() == 0)
.begin
  .call trzby()
  bye
.end

.; Barva jsou tři osmičkové číslice: jas, pozadí a písmo.
.setmen(27,<070>,<070>,<117>,<074>,<170>)
.okno(1,1,1,24,80,<030>,0)
.xy 1,3,"<030>Kniha faktur 2024"
.xy 24,3,"<030>Šipky a Enter nebo první písmeno - výběr      Esc - konec"
.call souhrn()

okno=0
.global okno
.call ukazSestavu(1)

.; Nabídka zůstává na obrazovce a pamatuje si poslední volbu.
.bigmen(r2,dv,lz.,2,2,0,1015,"Sestavy")
;Tržby
;Měsíce
;Dluhy
;Odběratel
;<000>─
;Konec
nabidka=$strlen
.askn volba

.do(volba == 1,2,3,4)
  .call ukazSestavu(volba)
  volba=nabidka
  .askn(volba)
.end_do
bye

.ukazSestavu:(volba)
  .gt volba,1,poOdberatelich,2,poMesicich,3,nedoplatky,4,karta

  .poOdberatelich:
  .call otevriOkno("Tržby podle odběratelů")
  .call trzby()
  .return

  .poMesicich:
  .call otevriOkno("Tržby po měsících")
  .call mesice()
  .return

  .nedoplatky:
  .call otevriOkno("Nedoplacené faktury")
  .call dluhy()
  .return

  .karta:
  .call vyberOdberatele(odberatel)
  .if(odberatel == "") .return
  .call otevriOkno(odberatel)
  .call faktury(odberatel)
.end_call

.; Okno pro sestavu; to předchozí zavře.
.otevriOkno:(nadpis)
  .if(okno) .zrus(okno)
  .win1(2,22,22,58,<017>,<113>,"<117> 'nadpis' ")
  okno=$strlen
.end_call

.; Nabídka z tabulky. Po klávese Esc je název prázdný.
.vyberOdberatele:(nazev)
  _openr f firmy
  .menu(r2,sn,dp.,7,10,0,0,"Odběratel")
  _read +f
  .do(!$eof)
    ;'f.nazev'
    _read +f
  .end_do
  .asks nazev
.end_call

.souhrn:()
  celkem=sum("kniha","celkem","")
  pocet=$strlen
  dluh=sum("kniha","dluh","")
  .win1(11,2,13,19,<070>,<070>,"Souhrn")
  ;
  ; Faktur
  ;'pocet%z16'
  ;
  ; Celkem Kč
  ;<071>'celkem%zu16'
  ;
  ; Zbývá uhradit
  ;<074>'dluh%zu16'
.end_call

.; Zda systém ukazuje obrazovku: v okně na ploše, nebo v terminálu (TUVAK_DISPLAY=terminal).
.maDisplej:()
  .sete DISPLAY
  .sete WAYLAND_DISPLAY
  .sete TUVAK_DISPLAY
  .if(TUVAK_DISPLAY == "none") .return(0)
  .if(TUVAK_DISPLAY == "terminal") .return(1)
  .if(DISPLAY || WAYLAND_DISPLAY) .return(1)
  .return(0)
.end_call
