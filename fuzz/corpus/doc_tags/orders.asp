<!--#include file="inc/header.inc"-->
<%
' ##BD Lists the open orders of the signed-in clerk.
' ##BD Totals use FormatMoney & the clerk's currency.
' ##BD_BEGIN
' This block is not shown: the single-line form wins.
' ##BD_END
'
' ##SV_BEGIN Currency ^^
' The clerk's currency, read once
' at sign-in.
' ##SV_END
' ##RQ page ^^ Page number of the list, from 1.
' ##RQ page ^^ Defaults to 1.
' ##RQ sort The column to sort by.
' ##SV NotUsedHere ^^ Never added: this page is parsed.
' ##QI Detail ^^ id ^^ The order number.
' ##FR Search ^^ Finds orders by customer.
' ##FV Search ^^ q ^^ Part of the customer's name.
' ##AN Detail ^^ Opens one order.
' ##RR login.asp ^^ When the clerk is signed out.
Dim nPage, sSort
nPage = Request.QueryString("page")
sSort = Request.QueryString("sort")
Response.Write "<p>Currency: " & Session("Currency") & "</p>"
Response.Write "<p>Total: " & FormatMoney(1250, Session("Currency")) & "</p>"
%>
<html><head><title>Open orders</title></head><body>
<a href="order.asp?id=<%= nOrder %>">Detail</a>
<form name="Search" action="orders.asp" method="get"><input type="text" name="q"></form>
</body></html>
