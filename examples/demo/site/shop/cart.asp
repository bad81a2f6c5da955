<%@ Language=VBScript %>
<!--#include file="../inc/header.inc"-->
<!--#include file="../inc/account.inc"-->
<%
' The visitor's cart: adds posted items and lists what is in it.
' ##BD The visitor's cart: adds the posted product & lists what is in it.
' ##SV_BEGIN Cart ^^
' The cart itself: a dictionary of product
' numbers and quantities.
' ##SV_END
' ##SV CartCount ^^ Number of products in the cart, for the header.
' ##RQ action ^^ "add" when a product form posted here.
' ##RC LastProduct ^^ The product last added, offered again on the next visit.
' ##FR frmCart ^^ Sends the quantities to the checkout.
' ##FV frmCart ^^ txtNote ^^ A note for the packer, such as <gift wrapping>.
Dim dictCart
If IsObject(Session("Cart")) Then
    Set dictCart = Session("Cart")
Else
    Set dictCart = Server.CreateObject("Scripting.Dictionary")
    Set Session("Cart") = dictCart
End If
If Request.QueryString("action") = "add" Then
    dictCart(Request.Form("hdnProductID")) = CLng(Request.Form("selQuantity"))
    Session("CartCount") = dictCart.Count
    Response.Cookies("LastProduct") = Request.Form("hdnProductID")
End If
Call WriteHeader("Your cart, " & CurrentUserName())
%>
<form name="frmCart" method="post" action="checkout.asp">
<% Dim key
   For Each key In dictCart.Keys %>
  <p>Product <%= key %>: <input type="text" name="qty_<%= key %>" value="<%= dictCart(key) %>" size="3"></p>
<% Next %>
  <textarea name="txtNote" rows="3" cols="40">Gift wrapping?</textarea>
  <input type="button" name="btnWrap" value="Gift wrapping..." onclick="chooseWrapping()">
  <input type="button" name="btnContinue" value="Continue shopping">
  <input type="hidden" name="hdnLastProduct" value="<%= Request.Cookies("LastProduct") %>">
  <input type="submit" name="btnCheckout" value="Check out">
</form>
<script language="JavaScript">
// Asks for the wrapping in a dialog and keeps the choice in the packer's note.
function chooseWrapping() {
  var count = <%= dictCart.Count %>;
  var wrap = window.showModalDialog("gift_wrap.htm?items=" + count, document.frmCart.txtNote.value, "dialogWidth:360px;dialogHeight:240px");
  if (wrap != null) document.frmCart.txtNote.value = wrap;
}
</script>
<script language="VBScript">
' Goes back to the product last added.
Sub btnContinue_onclick()
    window.location.href = "product.asp?id=" & document.frmCart.hdnLastProduct.value
End Sub
</script>
<!--#include file="../inc/footer.inc"-->
