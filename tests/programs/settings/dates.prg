.es
.olddate #29.2.2016
;'$date' '$d2000%d10'
.year_prefix ".","*"
;'$date'
.olddate 0
.if($d2000 > 1.1.2024) ;today again
.setday 0,0,30
a=5.3.24;b=5.3.31
;'a%d10' 'b%d10'
.setday calendar.txt
days=pr(1.5.2024,31.5.2024);holidays=sv(1.5.2024,31.5.2024)
;'days' 'holidays'
.setday calendars.txt
x=cd(2);saturdays=ps(1.5.2024,31.5.2024);holidays=sv(1.5.2024,31.5.2024)
;'saturdays' 'holidays'
x=cd(1);saturdays=ps(1.5.2024,31.5.2024);holidays=sv(1.5.2024,31.5.2024)
;'saturdays' 'holidays'
bye
