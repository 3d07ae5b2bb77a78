.; Options of the printed pages. "uo" shows them on the screen as wide and as long as the window, and "tp" takes its
.; line of attributes; there, and with "ns", byte 2 is a blank. "tr" starts a paragraph of "/o" without an empty line,
.; "hl" keeps "!" as a character; without them "/o" leaves an empty line and "!" one more.
%nak
so,uo,tp. y.txt
a.txt
101,102,103,104,105,106,107,110,111,112,113
%
%nak
so,tr,hl,ns. z.txt
a.txt
%
%nak
so,ns. w.txt
a.txt
%
bye
