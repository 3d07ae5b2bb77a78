.; Filled lines are justified to the width, blocks keep their blanks, and attributes nest.
%htm
so. f.htm
f.txt
%
bye
