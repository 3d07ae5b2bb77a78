.; damaged: scrambled.txt secret.txt packed.dat zipped.zip
.onerr failed
pip a.txt=scrambled.txt/dt:heslo
.password abcd
pip c.txt=secret.txt/dt
.openr secret.txt
.read line
.read line
.close
pip d.txt=packed.dat/dc
pip packed.dat/dc
pip plain.zip=zipped.zip/dt:heslo
md out
pip out=plain.zip/dc
;all read
.failed:
bye
