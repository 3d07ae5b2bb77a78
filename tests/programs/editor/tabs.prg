.; Tabs reach the next stop of eight columns, on the screen and for the cursor.
edi t.txt
