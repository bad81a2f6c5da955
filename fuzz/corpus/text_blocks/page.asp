<%@ Language=VBScript %>
<% Option Explicit
Dim x ' the counter
x = Request.Form("n")
If x = "" Then x = 0 %>
<html><head><title>T</title>
<style type="text/css"><!-- p { color: red } --></style>
<script language="JavaScript"><!--
function go(u) { /* open
 a page */ window.location = u; // go
}
//--></script>
</head><body>
<!-- #include file="inc/header.asp" -->
<form action="post.asp" method="post"><input name="n" value="<%= x %>"></form>
<a href="page.asp?id=<%=x%>">next</a>
<table width=100%><tr><td>50%</td></tr></table>
</body></html>
