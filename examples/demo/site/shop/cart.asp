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
  <input type="submit" name="btnCheckout" value="Check out">
</form>
<!--#include file="../inc/footer.inc"-->
