;'p0' 'p1' 'mine'
theirs=1
