.ver 3
.enable substitution
.; Statements that pick a directory from a menu and enter, make or remove it. The check shows each current
.; directory below the scratch directory.
.open8 places.lst
cd a\b
.; cd= offers the subdirectories of the parent, cd+ those of the current directory, cd- those two levels up.
cd=
.data '$loguic'
cd+
.data '$loguic'
cd-
.data '$loguic'
.; cd# offers the whole subtree by the paths below it.
cd ..
cd#
.data '$loguic'
.; A cancelled picker leaves the directory as it was.
cd+
.data '$loguic'
.close
bye
