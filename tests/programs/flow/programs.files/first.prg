gone=1
.chain second x
;wrong
