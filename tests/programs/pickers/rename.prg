.ver 3
.enable substitution
.; F6 in the file manager asks for a new name with the old one given: typing replaces it, and an editing key keeps it
.; to be changed.
cd zpravy
mm
bye
