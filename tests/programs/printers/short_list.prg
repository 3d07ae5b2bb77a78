.; A code-table list of 19 numbers is refused; the driver is then none, and printing has no device.
.; test: exit 1
.setlpt "short.drv"
