---second
;wrong
