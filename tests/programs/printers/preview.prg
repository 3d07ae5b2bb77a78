.; test: exit 1
.; The pages shown in the window: scroll and zoom keys move over a page, other keys bring the next; Esc ends with
.; error 99.
%lst
pr,tt,ce.
pages.txt
%
;both pages shown
%lst
pr,tt,ce.
pages.txt
%
;not reached
bye
