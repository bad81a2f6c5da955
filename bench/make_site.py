#!/usr/bin/env python3
"""Writes a synthetic Classic ASP site of N pages and its Quillet project file, for timing
whole runs of the console runner on sites of a known size.

usage: bench/make_site.py N FOLDER

FOLDER gets the pages (in subfolders of 50), shared includes under inc/ (taken in by file and
by virtual path), a global.asa, a Quillet.ini and "bench.Quillet", whose source folder is
FOLDER and whose output folder is FOLDER/../out. Every page has forms, anchors with query
strings, session and application variables and procedures; every fifth page is a JScript
page. The site is the same for the same N.
"""
import os
import sys

PAGES_PER_FOLDER = 50


def page_path(i):
    return f"sec{i // PAGES_PER_FOLDER:03d}/page{i:05d}.asp"


def relative_link(from_i, to_i):
    same = from_i // PAGES_PER_FOLDER == to_i // PAGES_PER_FOLDER
    return os.path.basename(page_path(to_i)) if same else "../" + page_path(to_i)


def vbscript_page(i, n):
    up = "../"
    links = "\n".join(
        f'  <li><a href="{relative_link(i, (i * k + 7) % n)}?id={k}&amp;sort=name&amp;page={i}">'
        f"Page {(i * k + 7) % n}</a></li>" for k in range(1, 6))
    return f"""<%@ Language=VBScript %>
<% Option Explicit %>
<!--#include file="{up}inc/header.inc"-->
<!--#include virtual="/inc/db.inc"-->
<!--#include file="{up}inc/util.inc"-->
<%
' Page {i}: lists the records of section {i % 17} and takes an order.
Dim strName{i}, nCount, conn, rs
strName{i} = Request.QueryString("name")
nCount = CLng("0" & Request.Form("txtCount"))
Session("LastPage") = {i}
Session("User{i % 40}") = strName{i}
Application.Lock
Application("Hits{i % 25}") = Application("Hits{i % 25}") + 1
Application.Unlock

' Adds up the amounts of the order lines posted for this page.
Function OrderTotal{i}(nLines)
    Dim k, total
    total = 0
    For k = 1 To nLines
        total = total + CDbl("0" & Request.Form("amount" & k))
    Next
    OrderTotal{i} = total
End Function

' Writes one line of the order table.
Sub WriteLine{i}(strLabel, dblValue)
    Response.Write "<tr><td>" & Server.HTMLEncode(strLabel) & "</td><td>" & FormatMoney(dblValue) & "</td></tr>"
End Sub

Call WriteHeader("Page {i}")
If Request.ServerVariables("REQUEST_METHOD") = "POST" Then
    Set conn = OpenConnection()
    Set rs = GetRecords(conn, "SELECT * FROM Orders WHERE Page = {i}")
    Do While Not rs.EOF
        Call WriteLine{i}(rs("Label"), rs("Amount"))
        rs.MoveNext
    Loop
    rs.Close
    conn.Close
    Response.Write "<p>Total: " & FormatMoney(OrderTotal{i}(nCount)) & "</p>"
End If
If Request.Cookies("Visitor") = "" Then Response.Cookies("Visitor") = "page{i}"
%>
<h1>Page {i}<% If strName{i} <> "" Then Response.Write ", " & Server.HTMLEncode(strName{i}) %></h1>
<p>Section {i % 17}, visit number <%= Application("Hits{i % 25}") %>.</p>
<ul>
{links}
</ul>
<form name="frmOrder{i}" method="post" action="{os.path.basename(page_path(i))}?step=2&amp;page={i}">
  <p>Name: <input type="text" name="txtName" value="<%= strName{i} %>"></p>
  <p>Lines: <input type="text" name="txtCount" size="3"></p>
  <p><select name="selKind"><option value="a">A</option><option value="b" selected>B</option></select></p>
  <p><input type="checkbox" name="chkGift" value="1"> Gift
     <input type="radio" name="optShip" value="post" checked> Post
     <input type="radio" name="optShip" value="pick"> Pick up</p>
  <input type="hidden" name="hdnPage" value="{i}">
  <textarea name="txtNote" rows="3" cols="40"></textarea>
  <input type="submit" name="btnSend" value="Send">
</form>
<script language="JavaScript">
function check{i}(form) {{
  if (form.txtName.value == "") {{ alert("Name?"); return false; }}
  return true;
}}
</script>
<a href="javascript:history.back()">Back</a>
<!--#include file="{up}inc/footer.inc"-->
"""


def jscript_page(i, n):
    up = "../"
    links = "\n".join(
        f'  <a href="{relative_link(i, (i + k * 13) % n)}?q={k}&amp;from={i}">Next {k}</a><br>'
        for k in range(1, 4))
    return f"""<%@ Language=JScript %>
<!--#include file="{up}inc/jsutil.inc"-->
<%
// Page {i}: a JScript page that keeps a counter in the session.
var visits = Number(Session("Visits{i % 30}")) + 1;
Session("Visits{i % 30}") = visits;
Application("LastJs") = {i};
var term = String(Request.QueryString("q"));

function describe{i}(count) {{
  return "Visited " + count + " times";
}}

Response.Write("<html><head><title>Page {i}</title></head><body>");
Response.Write("<h1>" + describe{i}(visits) + "</h1>");
%>
<form name="frmSearch{i}" method="get" action="{os.path.basename(page_path(i))}">
  <input type="text" name="q" value="<%= Server.HTMLEncode(term) %>">
  <input type="submit" value="Search">
</form>
{links}
<% WriteFooter(); %>
</body></html>
"""


INCLUDES = {
    "inc/header.inc": """<%
' Common page header: opens the page and writes the banner and the navigation bar.
Sub WriteHeader(strTitle)
    Response.Write "<html><head><title>" & strTitle & "</title></head><body>"
    Response.Write "<div class=""banner""><a href=""/default.asp"">Bench site</a></div>"
End Sub
%>
<!--#include file="nav.inc"-->
""",
    "inc/nav.inc": """<div class="nav">
  <a href="/default.asp">Home</a> | <a href="/sec000/page00000.asp?id=1&amp;view=all">First</a>
  <% If Session("UserID") <> "" Then %><a href="/logout.asp">Sign out</a><% End If %>
</div>
""",
    "inc/footer.inc": """<div class="footer">Page written <%= Now() %>.</div>
</body></html>
""",
    "inc/db.inc": """<%
' Database helpers shared by the pages.
Function OpenConnection()
    Dim conn
    Set conn = Server.CreateObject("ADODB.Connection")
    conn.Open Application("ConnectionString")
    Set OpenConnection = conn
End Function

Function GetRecords(conn, strSQL)
    Set GetRecords = conn.Execute(strSQL)
End Function
%>
""",
    "inc/util.inc": """<%
' Formatting helpers.
Function FormatMoney(dblValue)
    FormatMoney = FormatNumber(dblValue, 2)
End Function

Private Function Clamp(n, lo, hi)
    If n < lo Then n = lo
    If n > hi Then n = hi
    Clamp = n
End Function
%>
""",
    "inc/jsutil.inc": """<%
// Helpers for the JScript pages.
function WriteFooter() {
  Response.Write("<div class=\\"footer\\"><a href=\\"/default.asp\\">Home</a></div>");
}
%>
""",
}

GLOBAL_ASA = """<SCRIPT LANGUAGE="VBScript" RUNAT="Server">
Sub Application_OnStart
    Application("ConnectionString") = "Provider=SQLOLEDB;Data Source=(local);Initial Catalog=Bench"
    Application("Hits0") = 0
End Sub

Sub Session_OnStart
    Session("UserID") = ""
    Session.Timeout = 20
End Sub
</SCRIPT>
"""


def default_page(n):
    links = "\n".join(
        f'  <li><a href="{page_path(i)}?id={i}&amp;from=home">Page {i}</a></li>'
        for i in range(0, n, max(1, n // 40)))
    return f"""<%@ Language=VBScript %>
<!--#include file="inc/header.inc"-->
<% Call WriteHeader("Home") %>
<ul>
{links}
</ul>
<!--#include file="inc/footer.inc"-->
"""


SETTINGS = [
    ("SaveDirectory", None), ("LoadDirectory", None), ("Extension", ".asp"),
    ("Project", "Bench.chm"), ("ASPSession", "1"), ("Anchor", "1"), ("Application", "1"),
    ("Cookies", "1"), ("HTMLForm", "1"), ("RequestItem", "1"), ("Launch", "0"),
    ("Override", "0"), ("QueryString", "1"), ("Redirect", "1"), ("ReqForm", "1"),
    ("Session", "1"), ("Source", "1"), ("SessionName", ""), ("SessionProp", ""),
    ("GuessHyperlink", "1"), ("IncludeIncludes", "1"), ("RecurseIncludes", "1"), ("ASP", "1"),
    ("ASA", "1"), ("HTM", "1"), ("HTML", "1"), ("SHTM", "0"), ("SHTML", "0"), ("INC", "1"),
    ("Frames", "1"), ("ImageMaps", "1"), ("Procs", "1"), ("Cleanup", "0"),
    ("ClientScript", "1"), ("OutputMethods", "1"), ("OutputObjects", "1"),
    ("EnableDatabase", "0"), ("DatabaseFile", ""), ("Modern", "1"), ("AnyUser", "0"),
    ("Colorize", "1"), ("AllFiles", "False"), ("Recurse", "1"), ("Relative", "0"),
]


def write_text(site, name, text):
    """Writes one file of the site, as the site's code page with CR LF line ends."""
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(text)


def write_site(n, site, shape_page=lambda page: page):
    """Writes the site of n pages into the folder `site`, each page's text given to
    `shape_page` first, and its project file "bench.Quillet"."""
    out = os.path.join(os.path.dirname(site), "out")
    files = ["default.asp", "global.asa"]
    write_text(site, "default.asp", default_page(n))
    write_text(site, "global.asa", GLOBAL_ASA)
    for name, text in INCLUDES.items():
        write_text(site, name, text)
    for i in range(n):
        page = jscript_page(i, n) if i % 5 == 4 else vbscript_page(i, n)
        write_text(site, page_path(i), shape_page(page))
        files.append(page_path(i))
    write_text(site, "Quillet.ini", "##PR Bench site: a generated shop of %d pages.\n"
                                    "##CO Copyright (c) Bench.\n" % n)

    values = {"SaveDirectory": out, "LoadDirectory": site}
    settings = "".join(f"{k}\xb4{values.get(k, v)}\xb5" for k, v in SETTINGS)
    project_files = "".join(f"/{f}\xb6{f.replace('/', chr(92))}\xb7" for f in files)
    with open(os.path.join(site, "bench.Quillet"), "w", encoding="cp1252", newline="") as f:
        f.write(f"AppSettings={settings}\r\nProjectFiles={project_files}\r\n")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_site.py N FOLDER")
    write_site(int(sys.argv[1]), os.path.abspath(sys.argv[2]))


if __name__ == "__main__":
    main()
