<%
If a Then Response.Write "a" Else Response.Write "b" & _
  "c"
%><p>t</p>