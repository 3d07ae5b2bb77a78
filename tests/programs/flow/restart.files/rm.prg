;menu
@chosen
;wrong
