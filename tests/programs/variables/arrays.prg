.es
.array grid[2:3]=1.5
.array names[2][4]="-"
.array marks[3]?
i=2
grid[i:3]=grid[1:1]*4
grid[1:i]+=1
names[i]:="longer"
marks[2]?=grid[2:3] > 5
;'grid[1:1]' 'grid[1:2]' 'grid[2:3]' 'names[1]' 'names[2]' 'marks[1]' 'marks[2]'
part:=names[2][2:3]
.if(marks[2] && names[1] == "-") ;'part'
.call fill(grid)
;'grid[2:1]'
.testa grid
;'$symtyp' '$strlen' '$exstat'
bye
.fill:(table)
table[2:1]=9
.end_call
