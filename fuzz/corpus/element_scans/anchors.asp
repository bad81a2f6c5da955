<html><title><%= sTitle %></title>
<a href="edit.asp?id=<%=nID%>&amp;m=2#top">Edit</a> <a name=top></a>
<td><a href="x.asp">X</td>
