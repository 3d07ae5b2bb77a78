.; "/o" takes an indentation and a number of empty lines (one when not given) for the next line; a line with its own
.; indentation keeps it and comes without them, and "tr" leaves them out everywhere. A line indented deeper than the first
.; of its paragraph indents the lines after it, and a link after "/o" comes after its empty line. The same text as a
.; page, as a help project and as printed pages. "/s" ends a page; "/s,3" only when three lines or fewer are left on it.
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
%nak
so,00. s.prn
s.txt
%
bye
