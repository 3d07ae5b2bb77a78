.; Access codes and the passwords of data sources never show: not in the trace, an error text or the error history.
.; test: exit 1
.; test: source-only
.enable substitution
.et
.password sesame
x=1
.dt
.onerr missing
_openr r {{nowhere[me;sesame;;t]}} {{elsewhere[me;sesame;;t]}}
.missing:
;'$filerr'
.password %sesame
bye
