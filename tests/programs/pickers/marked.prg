.ver 3
.enable substitution
.; With marking set for the pickers, the files marked come one a call until an empty name and $nul "y".
.setdir "ct"
.getfile 0,0,f,"*.txt"
;first: ['f'] $nul='$nul'
.next:
.ift $nul .goto done
.getfile 0,0,f,"*.txt"
;next: ['f'] $nul='$nul'
.goto next
.done:
.; Nothing marked: the current file alone, and the next call shows the list again.
.getfile 0,0,f,"*.txt"
;unmarked: ['f'] $nul='$nul'
.getfile 0,0,f,"*.txt"
;after Esc: ['f'] $nul='$nul'
.; At a row of its own the picker does not mark.
.getfile 3,5,f,"*.txt"
;placed: ['f'] $nul='$nul'
bye
