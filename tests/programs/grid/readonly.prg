.ver 3
.enable substitution
.; With "vs" and "ak" the grid only shows: typing, Ins and Del change nothing in the table.
@fill
grd vs,ak.ZAK
@show
bye
