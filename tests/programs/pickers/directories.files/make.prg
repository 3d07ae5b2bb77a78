.ver 3
.; md without a name asks for the new directory below a picked one.
md
bye
