.; damaged: input.prg
.; may loop
@input
;all read
bye
