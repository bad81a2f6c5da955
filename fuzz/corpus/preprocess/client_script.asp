<p>a</p><script language=vbscript>
With document
 .write "x"
End With
</script><script src="x.js"></script>