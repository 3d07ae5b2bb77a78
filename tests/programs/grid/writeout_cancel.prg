.ver 3
.enable substitution
.; With "et" the grid asks before it writes the marked records out; Cancel writes nothing and ends the grid with the
.; end status of a failure, 4, though with no error.
@fill
.enable quiet
%cpo
vyber
%
.disable quiet
%grd
et,ne:1.ZAK
vyber
%
;end status '$exstat'
bye
