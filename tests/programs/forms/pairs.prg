.ver 3
.enable substitution
.; The key-redefinition numbers: a report leaves 2 and 1 in slot q8, a pair that gives the key of role 2 (PgDn)
.; role 1, so that in the form PgDn goes back a record.
@fill
%tbn
zbozi
hs:2,da.
Nadpis


1
0
!
.co(q8=20001)

.pr(kod;)
%
%vst
na:2.
zbozi
.pr(xt Kód:;kod;)
/

%
bye
