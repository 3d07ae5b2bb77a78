.; Esc without F2 leaves the file as it was; cut, paste and search move and find text.
edi notes.txt
;left without saving
edi notes.txt
;saved
