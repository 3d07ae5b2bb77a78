.; A laser printer's driver sends its soft fonts, each under its number and made permanent; ".setprn#" keeps the
.; fonts that the printer holds. A page sends no page strings, and blanks become moves of the cursor.
.; test: env TUVAK_PORTS=LPT1=lpt.out
.setprn "laser.drv"
.setprn# "laser.drv"
%lst
sb,ce. out.prn
a.txt
%
bye
