+++
.call piece()
.exit
+++piece
