pip packed.zip=*.txt/cm
del *.txt
bye
