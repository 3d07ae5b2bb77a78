.ver 3
.enable substitution
;příliš žluťoučký kůň
.win1(3,5,6,24,0,"Titul","dole")
;first
.xyr 3,2,"<107>inside"
.swin2(6,20,5,22,0,"Old")
.horni("Nový")
;one
;two
;three
;four, longer than a line
.xy 25,80,"!"
.frame 15,10,x20j
.frame 14,15,y3j
.frame 14,20,y3d
.frame 14,40,jd,3j|12j"top""low"|2x4d;
.xy.2,0,"centred"
bye
