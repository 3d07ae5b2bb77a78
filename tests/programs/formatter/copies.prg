.; "st" prints from a page on, "po" writes the text so many times, each copy from page 1 again; "00" takes the
.; margin and the page length from the text's first line.
%nak
so,st,po,00. out.txt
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
