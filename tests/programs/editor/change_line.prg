.; The editor changes one line of a program, saves it with F2 and leaves with Esc.
edi prog.prg
;after the edit
