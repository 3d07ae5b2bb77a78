.ver 3
.enable substitution
.; .getdisk offers the drives; the cascade of .getdir starts with them, and Esc goes back to them.
.getdisk 0,0,disk
;drive: 'disk'
.getdir 0,0,d
;nothing: ['d']
bye
