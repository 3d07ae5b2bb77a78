.; A save that fails says so, and the file stays as it was; the editor goes on.
edi nodir\new.txt
;after the failed save
