.ver 3
.enable substitution
.; F4, a condition and Enter show only the records that meet it, and the text stays in $vstpod. A condition that no
.; record meets says so and is asked for again; Ctrl+End brings all records back, and the form stays where it is.
@fill
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
;condition: '$vstpod'
%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;xt  ;cena;)
/

%
;no condition: '$vstpod'
bye
