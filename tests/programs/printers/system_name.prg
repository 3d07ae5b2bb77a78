.; A document that a program gave no title of its own names the system, as the window does.
%lst
pf,ce. out.pdf
lines.txt
%
bye
