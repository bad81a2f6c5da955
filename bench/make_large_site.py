#!/usr/bin/env python3
"""Writes a synthetic Classic ASP site shaped like a large real application, and its Quillet
project file: N pages that each include a chain of include libraries (about 300 KB in all,
procedures that write HTML, read requests and keep state, with comments), and that each use
one minified script library of about 200 KB (a single line of assigned functions), besides a
global.asa and the small shared includes of make_site.py.

usage: bench/make_large_site.py N FOLDER

The pages are those of make_site.py, with the chain and the script library added to each;
the site is the same for the same N. Its size on disk is about 500 KB plus 4 KB a page.
"""
import os
import sys

import make_site

CHAIN = 6  # libraries in the chain, each including the next
LIBRARY_BYTES = 300_000 // CHAIN
SCRIPT_BYTES = 200_000


def library_name(k):
    return f"inc/lib/lib{k:02d}.asp"


def library(k):
    """One library of the chain: about LIBRARY_BYTES of procedures, then the next library."""
    parts = [f"<%\n' Library {k} of the shared code: formatting, lists and order helpers.\n"
             f"Const LIB{k}_VERSION = \"{k}.0\"\n"]
    size = len(parts[0])
    p = 0
    while size < LIBRARY_BYTES:
        if p % 3 == 0:
            text = f'''
' Writes the rows of list {p} of library {k}: one row a record, with a link to its page.
' The caller has opened the table; the rows alternate their class.
Sub WriteList{k}_{p}(rs, strTitle)
    Dim nRow
    nRow = 0
    Response.Write "<h2>" & Server.HTMLEncode(strTitle) & "</h2>"
    Do While Not rs.EOF
        nRow = nRow + 1
        Response.Write "<tr class=""row" & (nRow Mod 2) & """><td><a href=""/sec000/page00001.asp?id=" & rs("ID") & "&amp;list={p}"">" & Server.HTMLEncode(rs("Name")) & "</a></td>"
        Response.Write "<td>" & FormatNumber(rs("Amount"), 2) & "</td></tr>"
        rs.MoveNext
    Loop
    Session("LastList{p % 20}") = "{k}_{p}"
End Sub
'''
        elif p % 3 == 1:
            text = f"""
' Reads field {p} of the posted form, with its default when it is empty.
Function FormValue{k}_{p}(strName, strDefault)
    Dim strValue
    strValue = Trim(Request.Form(strName))
    If strValue = "" Then strValue = Trim(Request.QueryString(strName))
    If strValue = "" Then strValue = strDefault
    Application("Reads{p % 10}") = Application("Reads{p % 10}") + 1
    FormValue{k}_{p} = strValue
End Function
"""
        else:
            text = f"""
' Computes total {p} of library {k} from an array of amounts; no HTML is written.
Private Function Total{k}_{p}(arrAmounts)
    Dim i, dblTotal
    dblTotal = 0
    For i = LBound(arrAmounts) To UBound(arrAmounts)
        dblTotal = dblTotal + CDbl("0" & arrAmounts(i))
    Next
    Total{k}_{p} = dblTotal
End Function
"""
        parts.append(text)
        size += len(text)
        p += 1
    parts.append("%>\n")
    if k < CHAIN:
        parts.append(f'<!--#include file="lib{k + 1:02d}.asp"-->\n')
    return "".join(parts)


def minified_script():
    """A minified script library: one line of property assignments of functions."""
    parts = ["/*! vendor.min.js: a generated bundle */!function(w,d){\"use strict\";var u={};"]
    size = len(parts[0])
    p = 0
    while size < SCRIPT_BYTES:
        text = (f"u.m{p}=function(a,b){{var c=a||{{}};if(!b)return c;for(var k in b)c[k]=b[k];"
                f"return c}};w.fx{p % 50}=w.fx{p % 50}||{{}};w.fx{p % 50}.h{p}=function(e){{"
                f"e=e||w.event;var t=e.target||e.srcElement;if(t&&t.className)t.className+=\" on{p}\";"
                f"return d.getElementById(\"n{p}\")}};")
        parts.append(text)
        size += len(text)
        p += 1
    parts.append("w.u=u}(window,document);\n")
    return "".join(parts)


def with_shared_code(page):
    """A page of make_site.py with the library chain and the script library taken in."""
    head, rest = page.split("\n", 1)
    return (f'{head}\n<!--#include file="../{library_name(1)}"-->\n'
            f'<script type="text/javascript" src="/js/vendor.min.js"></script>\n{rest}')


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_large_site.py N FOLDER")
    n = int(sys.argv[1])
    site = os.path.abspath(sys.argv[2])
    make_site.write_site(n, site, with_shared_code)
    for k in range(1, CHAIN + 1):
        make_site.write_text(site, library_name(k), library(k))
    make_site.write_text(site, "js/vendor.min.js", minified_script())


if __name__ == "__main__":
    main()
