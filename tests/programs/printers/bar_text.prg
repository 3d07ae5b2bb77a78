.; On a printer that draws graphics a bar code prints as a picture of its bars with its digits beneath them.
.setprn "graphic.drv"
%lst
sb,ce. out.prn
bar.txt
%
bye
