<%@ Language=VBScript %>
<!--#include file="inc/header.inc"-->
<%
' A contact form that posts to itself and mails the message.
Dim objMail
Call WriteHeader("Contact us")
If Request.ServerVariables("REQUEST_METHOD") = "POST" Then
    Set objMail = Server.CreateObject("CDO.Message")
    objMail.To = "shop@northwind.example"
    objMail.Subject = Request.Form("txtSubject")
    objMail.TextBody = Request("txtMessage")
    objMail.Send
    Response.Write "<p>Thank you, your message was sent.</p>"
End If
%>
<form name="frmContact" method="post" action="contact.asp">
  <p>Subject: <input type="text" name="txtSubject"></p>
  <p><textarea name="txtMessage" rows="6" cols="50"></textarea></p>
  <p><input type="radio" name="optReply" value="mail" checked> Reply by mail
     <input type="radio" name="optReply" value="phone"> Reply by phone</p>
  <input type="submit" value="Send">
</form>
<!--#include file="inc/footer.inc"-->
