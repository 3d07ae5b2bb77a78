.ver 3
.enable substitution
.; The grid shows the customers of Praha. A record edited so that it no longer meets the condition is written only
.; when the user says so: Down asks, the box takes its first answer, Yes, and the record leaves the rows.
@fill
%grd
po.ZAK
.se(mesto == "Praha")
%
@show
bye
