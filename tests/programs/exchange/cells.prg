.; Cells that their items cannot take are reported, left empty, and the load goes on.
.ver 3
.enable substitution
.enable quiet
%cpo
zak
%
.disable quiet
%csv
ch.
in.csv
zak
;
.co()
%
_openr r zak
.more:
_read +r
.ift $eof .goto done
;'r.jmeno' 'r.narozen%d10' 'r.plat'
.goto more
.done:
bye
