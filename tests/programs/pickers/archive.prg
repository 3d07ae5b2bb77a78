.ver 3
.enable substitution
.; In the file manager Enter on a ZIP archive lists its members; Enter extracts the marked ones into a directory
.; picked from a tree. The pop-up menu of the right button packs the marked entries into a new archive.
mm
bye
