@unix
@dos
@wide
bye
