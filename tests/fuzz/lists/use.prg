.; damaged: saved.var calendar.txt words.txt chb
.onerr next
_openr r nothing
.next:
.onerr failed
.varload+ saved.var
.varload saved.var
.showall
.setday calendar.txt
x=cd(2);days=pr(1.5.2024,31.5.2024);holidays=sv(1.5.2024,31.5.2024);saturdays=ps(1.5.2024,31.5.2024)
x=cd(1);days=pr(1.5.2024,31.5.2024)
.translate 2,words.txt
;  dog 
;cat
;all read
.failed:
bye
