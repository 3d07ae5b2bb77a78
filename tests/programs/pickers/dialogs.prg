.ver 3
.enable substitution
.; The file dialogs and the folder picker give whole names; the check shows them below the scratch directory.
.open8 results.lst
getfilename f, "Otevřít", "Texty|*.txt;*.csv|Vše|*.*", "data"
.data 'f'
getfilename f, "Otevřít", "Texty|*.txt", "data"
.data ['f']
.; The save dialog: Ins takes the given name, Enter an existing file, a typed character begins a new name, Esc leaves.
putfilename f, "Uložit jako", "Texty|*.txt", "data", "nový.txt"
.data 'f'
putfilename f, "Uložit jako", "Texty|*.txt", "data", "nový.txt"
.data 'f'
putfilename f, "Uložit jako", "Texty|*.txt", "data"
.data 'f'
putfilename f, "Uložit jako", "Texty|*.txt", "data"
.data ['f']
.; With nothing to show, the name is asked for at once.
putfilename f, "Uložit jako", "Tabulky|*.xyz", "data"
.data 'f'
.; At -3, -3 the folder picker stands in for the desktop's; "+" asked for its newer look.
.gettree -3,-3,d,"+data"
.data 'd'
.getdir 2,2,d,"data"
.data 'd'
.getdir+ 0,0,d,"data"
.data 'd'
.close
bye
