#!/usr/bin/env python3
"""Generates data/GcData.XML, the steel library shipped with the program, from the section
tables of the reference folder (standard library only).

    python3 scripts/gen_steel_library.py [--check] [REFERENCE_DIR] [OUT]

REFERENCE_DIR defaults to reference/steel-sections in the repository, OUT to
data/GcData.XML. With --check nothing is written: the exit status is 1 when OUT is not exactly
what the tables make. The file is written in the layout the program itself writes (UTF-8 with the
byte-order mark, two-space indentation, CR LF), so a save by the program changes only what it
adds.

What goes in:
* one type per family with a short numeric code: the H series of GB/T 11263 (HW, HM, HN, HT),
  I-beams and channels (GB/T 706), equal and unequal angles, cold-formed C and Z sections,
  welded and seamless pipes, plates and round bars; every row of the tables, in their order;
* Heft (kg/m, plates kg/m2) and Area (m2 per m, plates m2 per m2) exactly as the tables give
  them, except for the cold-formed sections (below);
* the grades in common use, Q235B fourth because the picker preselects the fourth grade.

Specification codes are the digits of the designation, so typing a dimension in the picker
finds the section: HN400*200*8*13 -> 400200 (height and width), [20a -> 201 (a, b, c -> 1, 2, 3),
angle 100*10 -> 10010, C160*60*20*2.5 -> 16060202.5 without the point -> 160602025, pipe
48*3.5 -> 4835. Half-millimetre plates and bars would collide with whole ones (2.5 and 25),
so they are written as the whole millimetres followed by 05 (2.5 -> 205).

Cold-formed C and Z sections: the table's sharp-corner weights run 4-11 % heavy, because the
nominal formula ignores the rounded bends. Here each section is computed from its real
cross-section as the cold-formed standard does: the centre line of the bent strip, with its
four 90-degree bends rounded at an inner radius of R_INNER times the thickness. Every bend of
centre-line radius r + t/2 shortens the strip by (2 - pi/2)(r + t/2). Z sections with lips at
right angles have the same strip as the C of equal dimensions (the table's 0.95 factor is a
habit, not geometry). The surface is both faces of the strip plus its two cut edges. The script
stops when any row with a published GB/T 6723 weight in the table's check column differs from
the computed weight by 1 % or more.
"""
import csv
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ARGS = [a for a in sys.argv[1:] if a != "--check"]
CHECK = "--check" in sys.argv[1:]
REF = os.path.abspath(ARGS[0]) if len(ARGS) > 0 else os.path.join(ROOT, "reference", "steel-sections")
OUT = os.path.abspath(ARGS[1]) if len(ARGS) > 1 else os.path.join(ROOT, "data", "GcData.XML")

DENSITY = 7.85  # g/cm3
R_INNER = 2.0   # inner bend radius of cold-formed sections, in thicknesses
TOLERANCE = 0.01

# (code, name, table, filter) in the order estimators meet them.
TYPES = [
    ("1", "HW型钢", "h_sections.csv", lambda r: r["series"] == "HW"),
    ("2", "HM型钢", "h_sections.csv", lambda r: r["series"] == "HM"),
    ("3", "HN型钢", "h_sections.csv", lambda r: r["series"] == "HN"),
    ("4", "HT型钢", "h_sections.csv", lambda r: r["series"] == "HT"),
    ("5", "工字钢", "i_beams.csv", None),
    ("6", "槽钢", "channels.csv", None),
    ("7", "等边角钢", "equal_angles.csv", None),
    ("8", "不等边角钢", "unequal_angles.csv", None),
    ("9", "C型钢", "cold_formed.csv", lambda r: r["family"] == "C"),
    ("10", "Z型钢", "cold_formed.csv", lambda r: r["family"] == "Z"),
    ("11", "焊接钢管", "pipes.csv", lambda r: r["kind"] == "welded"),
    ("12", "无缝钢管", "pipes.csv", lambda r: r["kind"] == "seamless"),
    ("13", "钢板", "plates.csv", None),
    ("14", "圆钢", "round_bars.csv", None),
]

GRADES = ["Q195", "Q215", "Q235A", "Q235B", "Q235C", "Q235D", "Q355B", "Q355C", "Q355D", "Q345B",
          "Q345C", "Q390B", "Q390C", "Q420B", "Q420C", "Q460C", "Q460D", "Q235GJB", "Q345GJB",
          "Q355NH", "10#", "20#", "35#", "45#", "40Cr", "Q345R", "HRB400", "HPB300"]


def read(name):
    with open(os.path.join(REF, name), encoding="utf-8", newline="") as fh:
        return list(csv.DictReader(fh))


def digits(x):
    return x.replace(".", "")


def plain(x):
    v = float(x)
    return str(int(v)) if v == int(v) else f"{v:g}"


def cold_formed(H, b, C, t):
    """Weight (kg/m) and surface (m2/m) of a lipped C or Z from its bent strip."""
    r = R_INNER * t
    sharp = (H - t) + 2 * (b - t) + 2 * (C - t / 2)      # centre line with sharp corners
    strip = sharp - 4 * (2 - math.pi / 2) * (r + t / 2)  # four rounded 90-degree bends
    kg = strip * t * DENSITY / 1000
    surface = (2 * strip + 2 * t) / 1000
    return kg, surface


def published_6723(check):
    m = re.search(r"GB/T 6723 table \S+ ([\d.]+)", check)
    return float(m.group(1)) if m else None


def spec_code(table, r):
    d = r["designation"]
    if table == "h_sections.csv":
        return digits(plain(r["h"])) + digits(plain(r["b"]))
    if table in ("i_beams.csv", "channels.csv"):
        m = re.fullmatch(r"\D+([\d.]+)([abc]?)", d)
        return digits(m.group(1)) + (str("abc".index(m.group(2)) + 1) if m.group(2) else "")
    if table in ("plates.csv", "round_bars.csv"):
        v = float(r["t"] if table == "plates.csv" else r["d"])
        return str(int(v)) if v == int(v) else f"{int(v)}05"
    return "".join(digits(x) for x in re.findall(r"[\d.]+", d))


def main():
    worst = 0.0
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- 系统钢材表：由 scripts/gen_steel_library.py 按国家标准截面表生成 -->",
        "<GcData>",
        "  <types>",
    ]
    specs = []
    for code, name, table, keep in TYPES:
        lines.append(f'    <Type ID="{code}" SID="{code}" Name="{name}" />')
        rows = [r for r in read(table) if keep is None or keep(r)]
        seen = set()
        for r in rows:
            sid = spec_code(table, r)
            if sid in seen:
                sys.exit(f"{table}: code {sid} of {r['designation']} is taken")
            seen.add(sid)
            units, heft, area = "Kg/m", r.get("kg_m"), r.get("surface_m2_per_m")
            if table == "plates.csv":
                units, heft, area = "Kg/m2", r["kg_m2"], r["surface_m2_per_m2"]
            elif table == "cold_formed.csv":
                kg, surface = cold_formed(*(float(r[k]) for k in ("H", "b", "C", "t")))
                pub = published_6723(r["check"])
                if pub is not None:
                    gap = abs(kg - pub) / pub
                    worst = max(worst, gap)
                    if gap >= TOLERANCE:
                        sys.exit(f"{r['designation']}: computed {kg:.3f} kg/m, GB/T 6723 {pub} ({gap:.1%})")
                heft, area = f"{kg:.3f}", f"{surface:.3f}"
            specs.append(f'    <SpecList PID="{code}" SID="{sid}" Spec="{r["designation"]}" '
                         f'Heft="{heft}" Units="{units}" Area="{area}" />')
    lines.append("  </types>")
    lines.append("  <Spec>")
    lines += specs
    lines.append("  </Spec>")
    lines.append("  <Brand>")
    for i, g in enumerate(GRADES, 1):
        lines.append(f'    <BrandType SID="{i}" Name="{g}" />')
    lines.append("  </Brand>")
    lines.append("</GcData>")
    data = b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode("utf-8")
    if CHECK:
        with open(OUT, "rb") as fh:
            if fh.read() != data:
                sys.exit(f"{OUT} is not what {os.path.basename(__file__)} makes of {REF}; run it again")
        print(f"{OUT} is up to date")
        return
    with open(OUT, "wb") as fh:
        fh.write(data)
    print(f"{OUT}: {len(TYPES)} types, {len(specs)} specifications, {len(GRADES)} grades; "
          f"cold-formed within {worst:.2%} of GB/T 6723")


if __name__ == "__main__":
    main()
