.ver 3
.enable substitution
.; The file picker offers the files that match the pattern, long names whole, and no directory.
.open8 offered.lst
i=0
.do(i < 5)
.getfile 3,5,f,"*.txt"
.data 'f'
i+=1
.end_do
.close
.; Esc leaves the variable empty and the current directory as it was.
.getfile 0,0,f,"sub\*.txt","Ze složky"
;after Esc: ['f']
.getfile 0,0,f,"sub\*.txt","Ze složky"
;chosen: 'f'
.getfile 0,0,f,"*.none"
;nothing matches: ['f']
bye
