@load zak
%edk
zak
%
%vsk
jmena zak
oz,pr.
%
%akk
jmena
%
@show zak
%inf
zak
castka>100
%
%inf
zak+
;
%
bye
