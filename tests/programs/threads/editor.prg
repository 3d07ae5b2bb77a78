.; An editor beside the program: the program goes on once it shows, and waits for keys while the editor has them.
.; test: exit 1
.enable substitution
%eds prog.prg
;the program goes on
.; and draws while the editor draws in its own window
i=0
.do(i < 100)
.okno(1,2,2,5,20,0,up|r1)
.zrus(1)
i+=1
.end_do
.asks a
;after the editor: 'a'
.; The name may come from a variable; a file that is not there yet starts empty.
f:="notes.txt"
eds 'f'
;the second editor
.asks a
;after it: 'a'
.; Without a name there is nothing to edit.
%eds
