<% With Request
 x = .Form("a")
End With
Response.Write "<a href=""p.asp?id=" & id & """>" & f(x) & "</a>" %>