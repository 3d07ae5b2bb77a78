.; damaged: pass.key a.enc b.p12 ettv.dat answer.xml signer.pem
.; A key file and what it enciphered, a PKCS#12 bundle and the key store made of it, a signed answer, and the
.; certificate of the folder, which signs and checks.
.onerr key
.crypt_decrypt "a.enc","pass.key","a.dec"
.crypt_encrypt "a.txt","pass.key","b.enc"
.key:
.onerr bundle
.pkcs12_pem "b.p12","tajne","new.dat","klic"
.bundle:
.onerr store
.dgst "ettv.dat","klic","ABC|123",podpis
.pubkey "ettv.dat","pub.pem"
.store:
.onerr answer
.verify "answer.xml"
.answer:
.onerr failed
.crypt_signmessage "a.txt","Zkouska","t.p7"
.crypt_signmessage "a.txt","signer","d.p7+"
.crypt_publickey "a.txt","Zkouska","t.env"
;all read
.failed:
bye
