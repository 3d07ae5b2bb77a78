.ver 3
.enable substitution
.; With "zp" the grid writes the rows that meet its conditions out to the table named on the line after the
.; statement, when it ends: here the customers of Praha, after a condition on a cell. With "et" it writes the
.; records marked with Ctrl+T: the second and the third.
@fill
.enable quiet
%cpo
vyber
%
.disable quiet
%grd
zp,ne:1.ZAK
vyber
%
@vypis
.enable quiet
%cpo
vyber
%
.disable quiet
%grd
et,ne:1.ZAK
vyber
%
@vypis
bye
