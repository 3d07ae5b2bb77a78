.; "/s" ends the page of an HTML text as of a printed one: at once, or with a number only when no more lines than that
.; are left on it.
%htm
so,00. out.htm
a.txt
%
bye
