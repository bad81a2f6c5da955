<% With Response
  .Write "<a href=""x.asp"">x</a>"
End With %>
<% If a Then %><b>yes</b><% Else %><i>no</i><% End If %>
<!-- <% unclosed
<script
