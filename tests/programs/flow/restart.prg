.; After the run "RM" is started. The program that it calls takes its place, and ends here by waiting too long.
.enable rm
;first
