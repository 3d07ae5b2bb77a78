.ver 3
.enable substitution
.; A sheet is filled when it holds a value, however long or short its part is.
%xls
sh.
a.xlsx
%
;filled '$list1'
;empty '$list0'
%xls
sh.
library.xlsx
%
;filled '$list1'
;empty '$list0'
.; Sheets without parts are empty, and a long list is kept whole.
%xls
sh.
many.xlsx
%
;'$list0' '$list1'
.; What is no package leaves the lists as they were.
%xls
sh.
plain.xlsx
%
;'$list0'
bye
