.; "00" takes the margin and the page length from the text's first line, which is not formatted; "ti" writes the page
.; on the screen, and so does "uo", as wide as the window.
%htm
so,00. m.htm
m.txt
%
%htm
ti,00.
m.txt
%
%htm
uo.
m.txt
%
bye
