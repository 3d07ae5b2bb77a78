.; A driver found at start-up that cannot be read is told of, and the program runs with no printer.
.setprn# "esc.drv"
bye
