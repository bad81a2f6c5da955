<frameset><frame name=top src="top.asp?a=1"><iframe src=""></frameset><map name=nav><area href="a.asp?id=1" name=A1><area href=b.asp></map><map name=+m><area href=c.asp>
