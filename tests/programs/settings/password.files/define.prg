%cpo
secrets
%
bye
