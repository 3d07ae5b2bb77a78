.; test: exit 1
.; The report names the right line also when the error comes in a later round.
big=1
.do(true)
small=1
big=big*1000000
.end_do
