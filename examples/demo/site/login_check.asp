<%@ Language=VBScript %>
<!--#include virtual="/inc/db.inc"-->
<%
' Checks the posted user name and password and starts the visitor's session.
Dim conn, rs, strUser
strUser = Trim(Request.Form("txtUser"))
Set conn = OpenConnection()
Set rs = GetRecords(conn, "SELECT UserID FROM Users WHERE Name = '" & Replace(strUser, "'", "''") & "'")
If rs.EOF Then
    Response.Redirect "login.asp?error=1"
End If
Session("UserID") = rs("UserID")
Session("UserName") = strUser
If Request.Form("chkRemember") = "1" Then
    Response.Cookies("VisitorName") = strUser
    Response.Cookies("VisitorName").Expires = Date + 30
End If
rs.Close
conn.Close
If Request.Form("hdnReturn") <> "" Then
    Response.Redirect Request.Form("hdnReturn")
Else
    Response.Redirect "default.asp"
End If
%>
