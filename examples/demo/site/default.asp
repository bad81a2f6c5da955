<%@ Language=VBScript %>
<% Option Explicit %>
<!--#include file="inc/header.inc"-->
<OBJECT RUNAT="Server" ID="objAds" PROGID="MSWC.AdRotator"></OBJECT>
<%
' The shop's home page: greets the visitor and lists the special offers.
Dim strName
strName = Request.Cookies("VisitorName")
Call WriteHeader("Welcome")
%>
<h1>Welcome<% If strName <> "" Then Response.Write ", " & Server.HTMLEncode(strName) %></h1>
<div class="advert"><%= objAds.GetAdvertisement("adverts.txt") %></div>
<p>You are visitor number <%= Application("VisitorCount") %>.</p>
<ul>
  <li><a href="shop/products.asp?category=tea&amp;sort=name">Teas</a></li>
  <li><a href="shop/products.asp?category=coffee">Coffees</a></li>
  <li><a href="map.asp">Find our shop</a></li>
  <li><a href="frames.htm" target="_top">Browse with frames</a></li>
</ul>
<!--#include file="inc/footer.inc"-->
