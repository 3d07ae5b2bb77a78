.es
x=0
.do(x < 4)
x+=2
.if (x == 1,2,3) a=1 .else a=2
;x='x' a='a'
.end_do
.ifnot(x == 4) ;wrong .else ;ifnot
.if(x == 4) .if(x == 5) ;wrong .else ;inner else
.sett yes
.ift yes ;ift
.iff yes ;wrong
.ifndf nothing ;ifndf
.if(x == 1)
.begin
  .if(x == 4)
  .begin
    ;wrong
  .else
    ;wrong
  .end
  .endmen
.endx:
  ;wrong
.else
  ;else block
.end
.if(x == 4)
.; a comment may stand here
.begin
  ;then block
.else
  .endmen
  ;wrong
.end
.; A failed first condition takes the block of the second with it, which is never evaluated.
.ifdf nothing .if(nothing > 1)
.begin
  ;wrong
.end
.if(x == 4) {a=1;b=2} .else {a=3;b=4}
;braces 'a' 'b'
.if(x == 5) {
  ;wrong
}
.else {
  a=7
  ;braces over lines 'a'
}
.gt x,3,three,2*2,four,?other
.three:
;wrong
.four:
;four
.gt x,1,three,?other
;wrong
.other:
bye
