.; At the terminal the questions are shown, a wrong answer is asked for again, and an empty one ends the utility.
.enable quiet
%cpo
goods
%
_openw r goods
_close r
.disable quiet
tri
;back
bye
