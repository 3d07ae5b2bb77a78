.; The page has its anchors, links, bold word and table cells; includes nested without end are a file error.
.; test: exit 1
%htm
so,hl. out.htm
a.txt
%
%htm
so. hluboko.htm
hluboko.txt
%
bye
