<%@ Language=VBScript %>
<!--#include file="inc/header.inc"-->
<% Call WriteHeader("Sign in") %>
<form name="frmLogin" method="post" action="login_check.asp" onsubmit="return checkLogin();">
  <p>User name: <input type="text" name="txtUser" value="<%= Request.Cookies("VisitorName") %>" size="20"></p>
  <p>Password: <input type="password" name="txtPassword" size="20"></p>
  <p><input type="checkbox" name="chkRemember" value="1"> Remember me</p>
  <input type="hidden" name="hdnReturn" value="<%= Request.QueryString("return") %>">
  <input type="submit" name="btnLogin" value="Sign in">
</form>
<script language="JavaScript">
function checkLogin() {
  if (document.frmLogin.txtUser.value == "") {
    alert("Please enter your user name.");
    return false;
  }
  return true;
}
</script>
<!--#include file="inc/footer.inc"-->
