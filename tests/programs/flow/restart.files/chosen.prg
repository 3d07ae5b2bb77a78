;chosen
end 1
.pause 100
;wrong
