.; Loads the table of the data file that the first argument names.
.enable substitution
%vsd
'p0'
zk,pr.
%
