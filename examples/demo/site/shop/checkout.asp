<%@ Language=JScript %>
<!--#include file="../inc/footer_js.inc"-->
<%
// Confirms the order, counts it for the whole site and empties the cart.
var orderCount = Application("OrderCount");
if (orderCount == null) orderCount = 0;
Application.Lock();
Application("OrderCount") = orderCount + 1;
Application.Unlock();
var note = String(Request.Form("txtNote"));
Session("CartCount") = 0;
Session.Abandon();
if (Session("UserID") == null) {
  Response.Redirect("../login.asp?return=shop/checkout.asp");
}
%>
<html><head><title>Thank you</title></head>
<body>
<h1>Thank you for your order</h1>
<p>Your note: <%= Server.HTMLEncode(note) %></p>
<script language="JavaScript">
  setTimeout(function () { window.location.href = "../default.asp"; }, 5000);
</script>
<% WriteFooter(); %>
</body></html>
