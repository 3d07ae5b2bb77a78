.; damaged: workbook.xml workbook.rels sheet1.xml
.; The parts of a workbook are packed into its package, whose sheets are then listed.
.onerr failed
pip pkg\xl\workbook.xml=workbook.xml
pip pkg\xl\_rels\workbook.xml.rels=workbook.rels
pip pkg\xl\worksheets\sheet1.xml=sheet1.xml
pip a.zip=pkg/cm/tr
%xls
sh.
a.zip
%
;all read
.failed:
bye
