.; Dates and periods as texts in every form, with the century told by the separator of a short year, and function
.; names written in any case.
.enable substitution
form=0
.do(form < 6)
;ed form 'form': ['ed(dmr(1,1,1830),form)'] ['ed(dmr(9,7,1996),form)'] ['ed(dmr(31,12,2016),form)'] ['ed(0,form)']
;eo form 'form': ['eo(mr(1,1830),form)'] ['eo(mr(7,1996),form)'] ['eo(mr(12,2016),form)'] ['eo(0,form)']
form+=1
.end_do
t:=ED(dmr(5,3,2024),1)+"/"+Ed(dmr(5,3,2024),3)+"/"+eO(mr(3,2024),4)+"/"+Cu("xyz",2,1)
n=STRL("ab  ")*10+T1r("abab","ab")
;['t'] 'n'
t:=ed(id("29.02.2024",1),4)+" "+ed(id("  .03.2024",1),1)+" "+ed(id("1.1.96",0),1)
;['t']
bye
