<%
' ##OV
' ##BD_BEGIN
' Archived orders: the page is built by a report component, so only
' its tags describe it. Amounts < 0 are credits & refunds.
' ##BD_END
' ##SV ArchiveYear ^^ The year shown; the current year when empty.
' ##RF_BEGIN from ^^
' First day of the range,
' as yyyy-mm-dd.
' ##RF_END
' ##AN Back ^^ Returns to the order list.
' ##ANLD Back ^^ orders.asp
' ##QI Back ^^ page ^^ The page of the list to return to.
' ##QID Back ^^ page ^^ 1
' ##FR Filter ^^ Narrows the archive to one customer.
' ##FRLD Filter ^^ archive.asp
' ##FRAM Filter ^^ post
' ##FV Filter ^^ customer ^^ Customer number.
' ##FVT Filter ^^ customer ^^ text
' ##FM Report ^^ The report itself.
' ##RR login.asp ^^ When the clerk is signed out.
' ##RR error.asp ^^ When the report component fails.
Set oReport = Server.CreateObject("Wholesale.Report")
oReport.Render Request.Form("from")
%>
<a href="never.asp">Not scanned</a>
