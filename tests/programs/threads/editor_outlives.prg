.; The system is left while the editor is open: it waits until the editor is left, and the edits are kept. With no
.; program to run the text in, F9 only saves.
%eds prog.prg
bye
