.; With "kb" a colour written in octal takes no columns of the printed line; without it, it is text.
%nak
so,kb,ns. colour.txt
k.txt
%
%nak
so,ns. plain.txt
k.txt
%
bye
