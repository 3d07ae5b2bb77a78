.; "/o" takes an indentation and a number of empty lines (one when not given) for the next line; a line with its own
.; indentation keeps it and comes without them, and "tr" leaves them out everywhere. The same text as a page, as a
.; help project and as printed pages.
%htm
so. a.htm
a.txt
%
%htm
so,tr. b.htm
a.txt
%
%chm
so. d.htm
a.txt
%
%nak
so,ns:1. a.prn
a.txt
%
%nak
so,ns:1,tr. b.prn
a.txt
%
bye
