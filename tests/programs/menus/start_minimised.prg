.ver 3
.enable substitution
.; The configuration starts the window minimised, and a minimised window ends the wait at once with Esc.
.winmenu m
&Soubor
  &Konec,konec
$
.waitwinmenu
;minimised '$filerr'
.gomid
.waitwinmenu
;normal '$filerr'
bye
