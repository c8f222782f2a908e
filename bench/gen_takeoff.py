#!/usr/bin/env python3
"""Writes the benchmark take-off twice: as a CSV sheet for varnek-cli, and as the
equivalent flat OpenDocument spreadsheet for LibreOffice, with every derived cell a
formula (no cached results) so that loading it means computing it.

Blocks of one member row and 19 part rows; after every 20th block a summary row over
the group's members (the prefix and exact SUM terms of the sheet)."""
import sys
from xml.sax.saxutils import escape

blocks = int(sys.argv[1])
csv_path, fods_path = sys.argv[2], sys.argv[3]

TITLES = ["序号", "定额编号", "构件名称", "零件编号", "类型", "规格", "牌号", "长度m(面积m2)计算公式", "数量",
          "个数计算式", "个数值", "单重", "单重(单位)", "总重量(Kg)", "表面积(m2)", "总面积(m2)", "变量", "备注",
          "ID", "SID", "构件数"]

rows = [TITLES]        # CSV cells
frows = [None]         # per row: dict col -> ("f", formula) | ("n", number) | ("s", text)
members_of_group = {}
r = 1
for b in range(blocks):
    g = b // 20
    var = f"G{g}_{b % 20 + 1}"
    m = [""] * 21
    m[2], m[3], m[4], m[9], m[16] = f"GJ-{b + 1}", "*", "【构件】", "2", var
    rows.append(m)
    first, last = r + 2, r + 20  # spreadsheet rows are 1-based: data row r is sheet row r+1
    me = r + 1
    frows.append({2: ("s", m[2]), 3: ("s", "*"), 4: ("s", "【构件】"), 9: ("s", "2"), 10: ("n", 2),
                  11: ("f", f"ROUND(SUM(N{first}:N{last});3)"), 13: ("f", f"ROUND(K{me}*L{me};3)"),
                  14: ("f", f"ROUND(SUM(P{first}:P{last});3)"), 15: ("f", f"ROUND(K{me}*O{me};3)"),
                  16: ("s", var)})
    members_of_group.setdefault(g, []).append((me, var))
    r += 1
    for k in range(1, 20):
        length = f"({k}*0.25+0.35)*2"
        count = f"2*{k % 3 + 1}"
        p = [""] * 21
        p[2], p[3], p[4], p[5], p[6] = f"零件{k}", str(k), "钢板", "-10", "Q235B"
        p[7], p[9], p[11], p[12], p[14] = length, count, "78.5", "Kg/m2", "2"
        rows.append(p)
        s = r + 1
        frows.append({2: ("s", p[2]), 3: ("s", p[3]), 4: ("s", "钢板"), 5: ("s", "-10"), 6: ("s", "Q235B"),
                      7: ("s", length), 8: ("f", f"ROUND({length};5)"), 9: ("s", count),
                      10: ("f", f"ROUND({count};2)"), 11: ("n", 78.5), 12: ("s", "Kg/m2"),
                      13: ("f", f"ROUND(I{s}*K{s}*L{s};3)"), 14: ("n", 2), 15: ("f", f"ROUND(O{s}*I{s}*K{s};2)"),
                      20: ("f", f"K{me}")})
        r += 1
    if b % 20 == 19:
        formula = f"SUM(G{g}_)+SUM(G{g}_1)"
        srow = [""] * 21
        srow[2], srow[3], srow[4], srow[7], srow[16] = f"小计{g + 1}", "**", "【汇总】", formula, f"HJ{g}"
        rows.append(srow)
        terms = [f"N{me}" for me, _ in members_of_group[g]] + [f"N{me}" for me, v in members_of_group[g] if v == f"G{g}_1"]
        frows.append({2: ("s", srow[2]), 3: ("s", "**"), 4: ("s", "【汇总】"), 7: ("s", formula),
                      13: ("f", "ROUND(" + "+".join(terms) + ";3)"), 16: ("s", srow[16])})
        r += 1

def csv_field(v):
    if any(c in v for c in ',"\r\n'):
        return '"' + v.replace('"', '""') + '"'
    return v

with open(csv_path, "w", encoding="utf-8", newline="") as f:
    for row in rows:
        f.write(",".join(csv_field(v) for v in row) + "\r\n")

with open(fods_path, "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet><table:table table:name="Sheet1">\n')
    def cell(kind, v):
        if kind == "s":
            return f'<table:table-cell office:value-type="string"><text:p>{escape(v)}</text:p></table:table-cell>'
        if kind == "n":
            return f'<table:table-cell office:value-type="float" office:value="{v}"/>'
        return f'<table:table-cell table:formula="of:={escape(v)}"/>'
    f.write("<table:table-row>" + "".join(cell("s", t) for t in TITLES) + "</table:table-row>\n")
    for cells in frows[1:]:
        parts = []
        for c in range(21):
            parts.append(cell(*cells[c]) if c in cells else "<table:table-cell/>")
        f.write("<table:table-row>" + "".join(parts) + "</table:table-row>\n")
    f.write("</table:table></office:spreadsheet></office:body></office:document>\n")
print(f"{len(rows)} rows")
