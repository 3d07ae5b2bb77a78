.; damaged: font5w big.fnt vga16.fnt
.onerr failed
.setfnt 0,16,vga16.fnt
;in text mode
.init graphic.i5w
;<11703>in a slot of its own
.font 5 "big.fnt" 24x12x5
;<11705>in another
;all read
.failed:
bye
