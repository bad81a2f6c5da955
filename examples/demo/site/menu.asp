<%@ Language=VBScript %>
<html><head><title>Menu</title></head>
<body>
<a href="default.asp" target="content">Home</a><br>
<a href="shop/products.asp?category=tea" target="content">Teas</a><br>
<a href="shop/cart.asp" target="content">Cart</a><br>
<% If Session("UserID") = "" Then %>
<a href="login.asp" target="content">Sign in</a>
<% Else %>
<a href="logout.asp" target="_top">Sign out</a>
<% End If %>
<iframe name="news" src="news.htm" width="180" height="120"></iframe>
</body></html>
