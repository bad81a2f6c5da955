<%@ Language=VBScript %>
<!--#include file="../inc/header.inc"-->
<!--#include virtual="/inc/db.inc"-->
<%
' Shows one product and a form that adds it to the cart.
Dim conn, rs, lngID
lngID = CLng("0" & Request.QueryString("id"))
Set conn = OpenConnection()
Set rs = GetRecords(conn, "SELECT Name, Description, Price FROM Products WHERE ProductID = " & lngID)
Call WriteHeader(rs("Name"))
With Response
    .Write "<h1>" & rs("Name") & "</h1>"
    .Write "<p>" & rs("Description") & "</p>"
End With
%>
<form name="frmAdd" method="post" action="cart.asp?action=add">
  <input type="hidden" name="hdnProductID" value="<%= lngID %>">
  Quantity:
  <select name="selQuantity">
    <option value="1" selected>1</option>
    <option value="2">2</option>
    <option value="5">5</option>
  </select>
  <input type="submit" name="btnAdd" value="Add to cart">
  <input type="button" name="btnPicture" value="Larger picture">
</form>
<script language="VBScript">
' Shows the product's picture in a window of its own, reused for every product.
Sub btnPicture_onclick()
    window.open "picture.asp?id=" & document.frmAdd.hdnProductID.value, "picture", "width=520,height=560"
End Sub
</script>
<p><a href="products.asp?category=<%= Request.QueryString("category") %>">Back to the list</a></p>
<!--#include file="../inc/footer.inc"-->
