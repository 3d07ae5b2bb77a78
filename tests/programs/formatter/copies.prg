.; "st" prints from a page on, "po" writes the text so many times, each copy from page 1 again.
%nak
so,st,po. out.txt
a.txt
2
2
%
%htm
so,po. out.htm
b.txt
2
%
bye
