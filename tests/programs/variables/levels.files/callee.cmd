;callee reads 'seen'
local=1
hidden=2
counted+=1
outer::="new"
shared=2
exported=3
.export exported
