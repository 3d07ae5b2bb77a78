.ver 3
.enable substitution
.; The calendar gives date codes. From 31 January 2024 PgUp shows February with its last day, the 29th; a click
.; picks a day; the previous year goes down to 1900 and no further; Esc gives 0. The check compares February with
.; what ncal shows.
d=kale(2,5,72198,1)
;PgUp 'd'
d=kale(2,5,72198,1)
;next month, the 15th 'd'
d=kale(2,5,26474,1)
;1901 down twice 'd'
d=kale(2,5,72198,1)
;Up Right Esc 'd'
bye
