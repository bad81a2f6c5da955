<% If x Then Response.Redirect "login.asp?r=" & sUrl ' back
Response.Redirect("x.asp")
y = Response.Redirect( %>
