.; "^" fills up to the next tab stop, or takes one column past the last. Byte 0x18 inside a line fills it so that its
.; rest ends at the width; a rest that goes on to the next line leaves no fill. "~" is a blank that joins words, and
.; a backslash keeps "~" and "^" as they are. Large text is centred as twice as wide. As a page, as a help project
.; and as printed pages.
%htm
so. a.htm
a.txt
%
%chm
so. d.htm
a.txt
%
%nak
so,ns:1. a.prn
a.txt
%
bye
