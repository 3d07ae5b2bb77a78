lines.rdf
jmeno re 5
fill re 1
plat re 6/2
$
