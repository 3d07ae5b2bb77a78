.; Printed pages of formatted text: justified lines, running heads and feet, the contents and the index beside them.
%nak
so,ob. out.txt
a.txt
%
bye
