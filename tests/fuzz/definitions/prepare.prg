%cpo
goods
%
ren goods.rdf stored.rdf
bye
