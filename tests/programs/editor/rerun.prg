.; A program fails; edi without a name opens it at the failing line, and F9 saves it and runs it again.
;see the check
