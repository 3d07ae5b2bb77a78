pip scrambled.txt=b.txt/st:heslo
.password abcd
.open secret.txt
.data "first line"
.data "second line"
.close
.password #
pip packed.dat=b.txt/cm
pip zipped.zip=a.txt,b.txt/cm:heslo
del a.txt
bye
