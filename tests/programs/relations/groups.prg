@load zak
%cpo
mesto
%
%sum
.
zak
(mesto(re:9)) mesta
mesto.


%
%ins
im,sk:2.
mesta
zak
mesto
mesto.
lide

%
%trs
mesto
lide,jmeno.
%
@show mesto
bye
