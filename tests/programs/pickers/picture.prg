.ver 3
.; In the file manager Enter on a picture shows it fitted to the screen, in a window titled with its size; F2 shows
.; it at its own size.
mm
bye
