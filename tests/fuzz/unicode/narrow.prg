.; příliš
x=1
;žluť €
