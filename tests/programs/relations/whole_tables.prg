@load zak
%roz
po.
zak
cis!=4;
zak velke
castka>100;

(jmeno(re:3),dvoj(dd:6:0),castka(dd:6:2)) brno
mesto "Brno";
.co(dvoj=castka*2)

%
@show velke
@show brno
%sje
zak
velke
velke
zak
%
%ari
zk.
velke
.co(castka=0)
%
%ari
nt.
velke
.co(castka=castka*2)
%
%ari
.
velke
.if(cis>1) qa+=1
cis=qa
%
@show velke
bye
