pip packed.zpp=*.txt/cm
del *.txt
bye
