.ver 3
.enable substitution
.; With "vs" and "ak" the grid only shows: typing, Ins and Del change nothing in the table. With "vs" alone typing
.; and Ins are refused too.
@fill
grd vs,ak.ZAK
@show
grd vs.ZAK
@show
bye
