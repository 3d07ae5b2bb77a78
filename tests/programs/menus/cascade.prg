.ver 3
.enable substitution
.; A cascade menu compiled from the lines that follow; each level opens at the item that leads to it. The
.; station's menu file is shown through a variable that names no item.
nic:=""
.pdmenc
"Soubor"
  "Otevřít","open"
  "Uložit","save"
"Úpravy"
  "Kopírovat","copy"
  "Další"
    "Hledat","find"
    "Nahradit","replace"
"Konec","quit"
$
.pdmen *nic
;first: mnu='$mnu' at '$exstat' key '$filerr'
.; The next run opens the same path by itself; after .pdreset it starts at the top.
.pdmen *nic
;again: mnu='$mnu' at '$exstat'
.pdreset
.pdmen *nic
;reset: mnu='$mnu' at '$exstat' key '$filerr'
.; Left and Right at the first menu go on to the neighbours on the top level.
.pdmen *nic
;sideways: mnu='$mnu' at '$exstat'
.; A definition from a file, with ticked items whose values join the result, shown at a place; "*name" opens
.; the path to the item that shows the variable's text.
.pdmenc volby.txt
co:="Tisk"
.pdmenxy 3,5,30,*co
;ticked: mnu='$mnu' at '$exstat'
.; Faults in definitions, and a file that is not there.
.onerr deep
.pdmenc hluboko.txt,x.xmn
.deep:
;too deep: '$filerr'
.onerr long
.pdmenc dlouho.txt,x.xmn
.long:
;value too long: '$filerr'
.onerr missing
.pdmen nic.xmn
.missing:
;missing: '$filerr'
bye
