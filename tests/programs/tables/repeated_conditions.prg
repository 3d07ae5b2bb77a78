.; A condition of one field and a number, given again with other numbers, and with other tables behind the name.
.enable substitution
@napln
_openr r zak
i=0
.do(i < 4)
i+=1
n=i
.if(i == 4) n=9
_search r cis == 'n'
;'n' '$eof' '$exstat' 'r.jmeno'
.end_do
.; The same text with a sign or decimals, or with a number that the field cannot hold.
i=0
.do(i < 5)
i+=1
.if(i == 1) v:="20"
.if(i == 2) v:="150.50"
.if(i == 3) v:="-1"
.if(i == 4) v:="300.001"
.if(i == 5) v:="30"
_search r castka == 'v'
;'v' '$eof' 'r.jmeno'
.end_do
.; A blank for equality, with a number, a number of places, a code, a text and a computed field.
i=0
.do(i < 5)
i+=1
n=i
.if(i == 4) n=9
.if(i == 5) n=3
_search r cis 'n'
;blank 'n' '$eof' 'r.jmeno'
_rewind r
_search r castka 'n*10'
;places 'n*10' '$eof' 'r.jmeno'
_rewind r
_search r stav 'n'
;code 'n' '$eof' 'r.jmeno'
_rewind r
_search r jmeno 'n'
;text 'n' '$eof'
_rewind r
_search r dvakrat 'n*20'
;computed 'n*20' '$eof' 'r.jmeno'
.end_do
_search r cis  2
;two blanks '$eof' 'r.jmeno'
_search r cis 02
;zero '$eof' 'r.jmeno'
.; Two comparisons joined by "&&": a range, its ends the other way round, one that holds nothing, two fields, a sign
.; and decimals, an inequality, and a date or a code, which are compiled each time.
i=0
.do(i < 6)
i+=1
a=i
b=i+1
.if(i == 3) b=0
.if(i == 6) a=-1
_rewind r
_search r cis >= 'a' && cis <= 'b'
;range 'a' 'b' '$eof' 'r.jmeno'
_rewind r
_search r cis <= 'b' && cis > 'a'
;reversed 'a' 'b' '$eof' 'r.jmeno'
_rewind r
_search r cis >= 'a' && castka < 'b*100'.50
;fields 'a' 'b' '$eof' 'r.jmeno'
_rewind r
_search r cis != 'a' && cis >= 'b'
;unequal 'a' 'b' '$eof' 'r.jmeno'
_rewind r
_search r cis == 'a' && stav == 'b'
;code 'a' 'b' '$eof' 'r.jmeno'
_rewind r
_search r cis >= 'a' && dat > 'b'
;date 'a' 'b' '$eof' 'r.jmeno'
.end_do
.; Other operators, a list of codes and a computed field.
i=0
.do(i < 3)
i+=1
_rewind r
_search r cis != 'i'
;'i' ne '$eof' 'r.jmeno'
_rewind r
_search r cis > 'i'
;'i' gt '$eof' 'r.jmeno'
_rewind r
_search r stav == 'i'
;'i' code '$eof' 'r.jmeno'
n=i*20+20
.if(i == 3) n=600
_rewind r
_search r dvakrat == 'n'
;'n' computed '$eof' 'r.jmeno'
.end_do
_cstat r castka>'v'
;cstat '$eof'
_search r castka>'v'
;search '$eof' 'r.jmeno'
_rewind r
_find r cis >= 2
;find '$eof' 'r.jmeno'
_find r cis >= 2
;find '$eof' 'r.jmeno'
.; A word of the substitution list stands for another name.
.assign
cis castka
.end_assign
n=20
_search r cis == 'n'
;assigned '$eof' 'r.jmeno'
.assign
.end_assign
_search r cis == 'n'
;cleared '$eof' 'r.jmeno'
_close r
.; Another table under the same name, with the field elsewhere in its record.
_openw r (jmeno(re:6),cis(dd:3)) druha
r.jmeno:="Prvni"
r.cis=2
_write r 0
r.jmeno:="Druhy"
r.cis=1
_write r 0
_close r
_openr r druha
n=1
_search r cis == 'n'
;other '$eof' 'r.jmeno'
_close r
.onerr bad
_openr r zak
n=12345678901234567890
_search r cis == 'n'
;'$eof'
.bad:
;error '$filerr'
.; A number that a date field cannot take is complained of once, whether or not the condition was seen before.
i=0
.do(i < 2)
i+=1
.if(i == 1) v:="5"
.if(i == 2) v:="12345678901234567890"
.onerr baddate
_search r dat == 'v'
;date '$eof'
.continue
.baddate:
;date error '$filerr'
.end_do
bye
