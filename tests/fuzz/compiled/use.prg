.; damaged: input.cmp
.; may loop
@input
;all read
bye
