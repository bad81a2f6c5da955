<%@ Language=VBScript %>
<!--#include file="../inc/header.inc"-->
<!--#include virtual="/inc/db.inc"-->
<%
' Lists the products of one category, with links to their detail pages.
Dim conn, rs, strCategory
strCategory = Request.QueryString("category")
If strCategory = "" Then strCategory = "all"
Call WriteHeader("Products")
Set conn = OpenConnection()
Set rs = GetRecords(conn, "SELECT ProductID, Name, Price FROM Products WHERE Category = '" & strCategory & "'")
%>
<script language="JavaScript">
// Reloads the list with the category chosen in the drop-down.
function changeCategory(sel) {
  window.location.href = "products.asp?category=" + sel.value;
}
</script>
<p>Category:
  <select name="selCategory" onchange="changeCategory(this)">
    <option value="all">All</option>
    <option value="tea">Teas</option>
    <option value="coffee">Coffees</option>
  </select></p>
<table class="products">
<% Do While Not rs.EOF %>
  <tr>
    <td><a href="product.asp?id=<%= rs("ProductID") %>&category=<%= strCategory %>"><%= rs("Name") %></a></td>
    <td><%= FormatCurrency(rs("Price")) %></td>
  </tr>
<%   rs.MoveNext
   Loop
   rs.Close %>
</table>
<!--#include file="../inc/footer.inc"-->
