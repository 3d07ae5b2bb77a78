.; A typed condition or statement that is faulty is corrected in place; the statements before it stay.
.; test: exit 1
@load zak
ari
ind
@show zak.ndx
bye
