<form name="f" action="save.asp?x=1" method=post><input name=q value="<%=q%>"><input type=radio name=r><textarea name=t></textarea><select name=s><option>1</select></form><form name=b><input name=y>
