%cpo
goods
%
bye
