.ver 3
.enable substitution
.; The base window, then a framed one over it; "$h" measures the window behind the current one.
;'$wtr' '$wts' '$wmr' '$wms' '$wrp' '$wsp' '$wrh' '$wbf' '$wrd' '$wrf'
.win1(3,10,6,40,0,"")
;corner, sizes, frame
;'$wtr' '$wts' '$wgr' '$wgs' '$wmr' '$wms' '$whr' '$whs' '$wfr' '$wfs' '$wfb'
;ab
.; The line is measured before it is written: the cursor is still behind "ab".
;'$wpr' '$wps' '$wrs' '$wsf' '$wsr' '$wss' '$wmn'
;'$htr' '$hts' '$hmr' '$hms' '$hrp'
.; Letters that name no measure.
;'$wzz' '$hq1'
bye
