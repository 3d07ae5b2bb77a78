.; Every kind of value comes back as it was written; a bad line is listed and not stored.
%vsd
vse
zk,pr,so,q5:18. chyby.txt
%
%kon
vse
vse
kopie.rdv
%
_openw r vse
_close r
%vsd
kopie
zk,pr.
%
@show vse
%edd
opravy.txt
zk,pr,so,q5:18. protokol.txt
%
%kon
uzky+
vse
n>1;
uzky.txt
%
.; Records that are only listed hold their memo values too.
%vsd
kopie
pr,so. seznam.txt
%
bye
