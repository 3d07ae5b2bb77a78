.ver 3
off
.enable substitution
.; The screen: a line that starts with a semicolon is printed.
;Hello, world
.; A text file: each .data writes one line (.opena appends; .openr and .read row read; $eof marks the end).
.open out.txt
who:="big"+" world"
.data "Hello, 'who'"
.; A loop (.break and .continue work inside it), then a condition on one line and as a block.
i=0
.do(i < 10)
i+=1
.end_do
.if(i == 10 && who ~= "BIG WORLD") .data "ten"
.if(i > 99)
.begin
.data "large"
.else
.data "small"
.end
.; A function, defined below; .call name(1,"a") runs one as a procedure, and @other a b runs another program.
price=twice(2.25)
.; A utility takes its answers from the lines up to "%". This one compiles goods.rsd (below) to goods.rdf.
%cpo
goods
%
.; A table: record number 0 appends. _openrw opens for update, and _write r 2 then rewrites record 2.
_openw r goods
r.title:="Pear"
r.amount=price
_write r 0
_close r
.; The sort utility: the table, then its keys ("-" for descending).
%tri
goods
title,amount-.
%
.; _read +r takes the next record, _read r 5 the fifth, _find r amount > 4.00 the next match.
_openr r goods
.more:
_read +r
.ift $eof .goto ended
row:=r.title|":"
x=r.amount
.data "'row' 'x'"
.goto more
.ended:
_close r
.close
.; bye ends the process. Running off the end leaves it at the prompt, and an error without ".onerr label" waits for a key.
bye
.twice:(n)
res=n*2
.return(res)
.end_call
