.; html(memo, head): a memo turned into a page of 80 columns, with its head or without; a link reaches its anchor.
.enable substitution
nl:=char(13)+char(10)
t:="Šroub & matice "+char(4)+"tučně"+char(4)+" a další slova, která se na jeden řádek o osmdesáti sloupcích nevejdou."
t:=t+nl+nl+"/n"+nl+"  jak stojí"+nl+"/a"+nl+">>>0007>>>"+nl+"<000>0007<  Zpět"+nl+"/i jiny.txt"+nl
p:=html(t,1)
.open8 out.htm
.datax 'p'
.close
p:=html(t,0)
.open8 bare.htm
.datax 'p'
.close
bye
