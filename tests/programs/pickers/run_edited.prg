.ver 3
.; A program opened in the file manager and saved with F9 runs; "!!!" on its first line names another to run.
mm
;back after the manager
bye
