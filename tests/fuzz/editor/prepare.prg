_getkey k0.txt
edi a.txt
bye
