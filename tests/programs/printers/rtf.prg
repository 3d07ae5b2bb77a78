.; Print files as RTF documents: markers become bold, italic and underline, braces are escaped, a box-drawing
.; character has its Unicode escape; the page is centred, widened for a wide text, and turned with ",1".
.reportrtf "a.prn","a.rtf"
.reportrtf wide.prn,wide.rtf,1
bye
