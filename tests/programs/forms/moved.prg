.ver 3
.enable substitution
.; Fields that an event moves into the form from another table count as unchanged, and the record is written with
.; them: the image as it was read still guards the write.
@fill
_openr s zbozi
_read s 3
_vstbegin f
.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;)
kod
go. prevzit
/


/

%
_vst f, 1
;after: '$strlen' 'f.kod' 'f.nazev'
_vstclose f
_close s
@show
bye
.prevzit:
.setn m=move("s", 1)
;zmena 'zvst()'
.return
