.; Every link of the pages reaches a page and an anchor; contents, index, aliases and map cover the topics.
%chm
so,ob. d.htm
d.txt
%
bye
