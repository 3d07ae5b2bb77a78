.; The clipboard keeps Czech letters.
.; test: env HOME=/home/user
.; test: env XDG_DATA_HOME=
.es
.open a.txt
.data "Příliš žluťoučký kůň"
.close
.putclip "a.txt"
.getclip "b.txt"
.putclips "one"+" two"
.getclip - c.txt
.get_syspath path,"PERSONAL"
.get_syspath none,windows
;'path' ['none']
t:="AB"+char(255)
.bintohex t,hex
.hextobin hex,back
.if(back == t) ;'hex'
.crypt_encode "random.bin","random.b64"
.crypt_decode "random.b64","again.bin"
bye
