.; The rules around the headings of a listing are drawn with the character of `.line_char`.
@fill
.line_char 61
%opt
so,ns,ms. out.txt
zak
kraj.
kraj jmeno
en
Prehled
castka > 9000.10
%
bye
