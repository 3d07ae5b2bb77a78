.ver 3
.enable substitution
.; The keys typed in a record are kept, and the replay key types them again in the next record. The replay key has
.; no key of its own: the field event gives it F3.
@fill
%vst
.
zbozi
.pr(xt Kód:;kod;xy 1,0 Název:;nazev;xy 1,0 Cena:;cena;)
kod
go. klavesy
/


/

%
@show
bye
.klavesy:
.setn v=vst(23, 317)
.return
