.pdmenc src.txt,m.xmn
bye
