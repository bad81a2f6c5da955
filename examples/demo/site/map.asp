<%@ Language=VBScript %>
<!--#include file="inc/header.inc"-->
<% Call WriteHeader("Find our shop") %>
<img src="images/town.gif" usemap="#town" width="400" height="300" alt="Town map">
<map name="town">
  <area shape="rect" coords="10,10,120,80" href="about.htm#directions" alt="Directions">
  <area shape="circle" coords="200,150,40" href="shop/products.asp?category=all" alt="The shop">
  <area shape="default" nohref>
</map>
<p><a href="javascript:void(0)" onclick="window.open('print_map.htm', 'printmap', 'width=600,height=400');">Print the map</a></p>
<!--#include file="inc/footer.inc"-->
