.crypt_genpasswdkey "heslo","sůl","pepř","pass.key"
.crypt_encrypt "a.txt","pass.key","a.enc"
.pkcs12_pem "b.p12","tajne","ettv.dat","klic"
bye
