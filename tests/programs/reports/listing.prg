.; Columns with subtotals, the export form, and an empty listing, which leaves no file.
@fill
%opt
so,ns,ms,q5:18. out.txt
zak
kraj.
kraj jmeno castka:t:10+
en
Prehled
;
%
%opt
so,ex,su,ms,tb:59. export.txt
zak
mesto.
mesto castka+ en

castka > 0.00
%
%opt
so. empty.txt
zak
=
en
Nic
castka < -5.00
%
bye
