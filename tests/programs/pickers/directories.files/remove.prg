.ver 3
.; rd without a name removes a picked one.
rd
bye
