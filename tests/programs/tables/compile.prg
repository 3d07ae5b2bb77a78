.; A description is compiled; a faulty one leaves the definition as it was, and stray text does not keep it from being written.
.enable substitution
%cpo
zak
%
.onerr faulty
%cpo
chybny
%
;not reached
.faulty:
;error '$filerr'
.onerr stray
%cpo
navic
%
;not reached
.stray:
;error '$filerr'
bye
