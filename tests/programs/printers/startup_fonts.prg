.; The soft fonts that a laser printer's driver names are sent when the system starts.
.; test: env TUVAK_PORTS=LPT1=lpt.out
bye
