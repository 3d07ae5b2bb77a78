.; With "di" the part letter is passed over and a new part stands a level higher; only anchors with a keyword are
.; indexed. Without "od" the topics keep their aliases; with it they go with the rest.
%chm
so,ob,di. d.htm
d.txt
%
copy d.hhp parts.hhp
%chm
so,di,od. d.htm
d.txt
%
bye
