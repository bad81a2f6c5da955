<script language="<%= lang %>" runat=server>
Sub Hello() ' greets
  Response.Write "<p>it's ""quoted""</p>"
End Sub
</script>
<script src="lib.js"/>
<SCRIPT LANGUAGE=vbscript>
Rem classic
MsgBox "x" ' %> not asp
</SCRIPT>
