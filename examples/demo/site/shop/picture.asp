<%@ Language=VBScript %>
<%
' The large picture of one product, in its own window, shown with the picture viewer control.
Dim lngID
lngID = CLng("0" & Request.QueryString("id"))
%>
<html><head><title>Product picture</title></head>
<body>
<object id="objViewer" classid="clsid:6B2F4A10-3C1D-4E7A-9A55-2D0C8E4B1F37"
        codebase="/controls/picview.cab#version=1,2,0,0" width="500" height="500">
  <param name="Picture" value="/images/products/<%= lngID %>.jpg">
  <param name="Zoom" value="100">
</object>
<p><a href="javascript:window.close()">Close</a></p>
</body></html>
