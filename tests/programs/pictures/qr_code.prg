.; A QR code in a picture slot, read back pixel by pixel; a point outside it is an error.
.enable substitution
#qrgen 1,M,4,"HELLO WORLD"
#readpix 1,0,0,a
#readpix 1,16,16,b
;corner='a' module='b'
.onerr outside
#readpix 1,116,0,c
;not reached
.outside:
;error '$filerr'
.onerr level
#qrgen 2,X,4,"A"
;not reached
.level:
;error '$filerr'
bye
