.; A link whose number has more digits than a number holds is no link, and stops nothing; one that fits is a link.
.enable substitution
nl:=char(13)+char(10)
t:=">>>0007>>>"+nl+"<000>99999999999999<  Daleko"+nl+"<000>0007<  Zpět"+nl
p:=html(t,0)
;'p'
bye
