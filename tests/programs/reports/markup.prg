.; Values come back unchanged from XML in both encodings; HTML ends with the totals.
@fill
%opt
so,ns,xm:800. utf8.xml
zak
jmeno castka en
radek
;
%
%opt
so,ns,xm:4. cp1250.xml
zak
jmeno castka en
radek
;
%
%opt
so,ns,ht:821. out.htm
zak
jmeno castka+ en
Přehled
castka == 5.00
%
bye
