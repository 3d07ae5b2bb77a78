.; damaged: vse.rdv lines.rsc bill.rdv
.onerr failed
%vsd
vse
zk,pr,so,q5:18. chyby.txt
%
%kon
vse
vse
kopie.rdv
%
%vsd
bill
zk,pr,so. chyby2.txt
%
%cob
lines
%
_openw l lines
l.jmeno:="Eva"
l.plat:="3.50"
_write l 0
_close l
;all read
.failed:
bye
