<%@ Language=VBScript %>
<%
' Ends the visitor's session and returns to the home page.
Session.Abandon
Response.Cookies("VisitorName") = ""
Response.Redirect "default.asp"
%>
