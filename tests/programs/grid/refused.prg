.ver 3
.enable substitution
.; The grid shows the customers of Praha. A record edited so that it no longer meets the condition is not written:
.; Down keeps the grid on it, and Esc gives the edit up (the box takes its first answer, Yes).
@fill
%grd
po.ZAK
.se(mesto == "Praha")
%
@show
bye
