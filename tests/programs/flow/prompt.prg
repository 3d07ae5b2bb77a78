left=1
.open held.txt
.data written
