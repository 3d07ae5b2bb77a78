.; test: source-only
off
%cpo
goods
%
_openw r goods
.array grid[2:3]
.et values
r.title:="Pear"
r.price[2]=1.5
grid[2:1]=3
_write r 0
_close r
.; The trace rests inside a utility unless it is asked for.
.et
%ari
.
goods
price[1]=1
%
.et answers,records
%ari
.
goods
price[1]=2
%
.et lines
.dt
x=dbg(1)
x=dbg(0)
;untraced
bye
