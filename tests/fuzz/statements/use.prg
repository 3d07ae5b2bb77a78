.; damaged: input.prg
.; A program may loop for ever of its own right, so it gets a time limit.
end -1
@input
;all read
bye
