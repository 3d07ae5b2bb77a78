.; A typed condition or statement that is faulty is corrected in place; the statements before it stay.
@load zak
ari
ind
@show zak.ndx
bye
