#!/usr/bin/env python3
"""Generates the data of the engineering tools from the steel-section reference tables.

    python3 scripts/gen_tooldata.py [--reference DIR] [--check]

Writes
  data/AreaData.XML              section areas by family (the section-area lookup)
  data/AreaExp.XML               area and length formula templates (the area formula generator)
  src/tools/SurfaceLookupData.cpp  the five surface-area lookup tables, compiled into the program

DIR defaults to reference/steel-sections in the repository. With --check
nothing is written; the exit status is 1 when a generated file differs from the one in
the repository. Standard library only.
"""
import argparse
import csv
import math
import os
import re
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The steel library's generator computes the cold-formed sections; share its geometry.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_steel_library as steel_library  # noqa: E402


def read(ref, name):
    with open(os.path.join(ref, name), encoding="utf-8", newline="") as fh:
        return list(csv.DictReader(fh))


def num(text):
    """A dimension as the designations write it: no trailing zeros."""
    x = float(text)
    return str(int(x)) if x == int(x) else f"{x:g}"


# ---------------------------------------------------------------------------
# AreaData.XML

CM2 = " cm²"


def cold_formed_area(row):
    # The steel library weighs cold-formed sections by their bent strip (centre line with
    # rounded bends); the area is that same strip, so both files agree on every section:
    # its weight per metre over 0.785 kg per cm² and metre.
    kg, _ = steel_library.cold_formed(*(float(row[k]) for k in ("H", "b", "C", "t")))
    return f"{kg / (steel_library.DENSITY / 10):.2f}"


def area_families(ref):
    """[(name, [(type, area text without unit)])] in the order of the family list."""
    fams = []
    h = read(ref, "h_sections.csv")
    for series in ("HW", "HM", "HN", "HT"):
        fams.append((f"{series}型钢", [(r["designation"], r["area_cm2"]) for r in h if r["series"] == series]))
    fams.append(("工字钢", [(r["designation"], r["area_cm2"]) for r in read(ref, "i_beams.csv")]))
    fams.append(("槽钢", [(r["designation"], r["area_cm2"]) for r in read(ref, "channels.csv")]))
    fams.append(("等边角钢", [(r["designation"], r["area_cm2"]) for r in read(ref, "equal_angles.csv")]))
    fams.append(("不等边角钢", [(r["designation"], r["area_cm2"]) for r in read(ref, "unequal_angles.csv")]))
    cf = read(ref, "cold_formed.csv")
    for fam in ("C", "Z"):
        fams.append((f"{fam}型钢", [(r["designation"], cold_formed_area(r)) for r in cf if r["family"] == fam]))
    pipes = read(ref, "pipes.csv")
    for kind, name in (("welded", "焊接钢管"), ("seamless", "无缝钢管")):
        rows = []
        for r in pipes:
            if r["kind"] == kind:
                D, t = float(r["D"]), float(r["t"])
                rows.append((r["designation"], f"{math.pi * (D - t) * t / 100:.3f}"))
        fams.append((name, rows))
    fams.append(("圆钢", [(r["designation"], f"{math.pi * float(r['d']) ** 2 / 400:.3f}")
                         for r in read(ref, "round_bars.csv")]))
    return fams


def area_data_xml(ref):
    fams = area_families(ref)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<AreaData>", "  <Define>"]
    for i, (name, _) in enumerate(fams, 1):
        out.append(f"    <Caption Name={quoteattr(name)} ID=\"{i}\"/>")
    out += ["  </Define>", "  <Area>"]
    for i, (_, rows) in enumerate(fams, 1):
        for typ, area in rows:
            out.append(f"    <GList ID=\"{i}\" Type={quoteattr(typ)} AreaList={quoteattr(area + CM2)}/>")
    out += ["  </Area>", "</AreaData>", ""]
    return "\ufeff" + "\r\n".join(out)


# ---------------------------------------------------------------------------
# AreaExp.XML: (name, formula, parameters, descriptions). Dimensions in mm; areas come
# out in m², lengths in m, as the sheet's length-formula column expects.

SHAPES = [
    ("矩形板", "a*b/1000000", "a,b", "长(mm),宽(mm)"),
    ("三角形板", "a*h/2/1000000", "a,h", "底边长(mm),高(mm)"),
    ("三角形板(三边)", "sqrt(((a+b+c)/2)*((a+b+c)/2-a)*((a+b+c)/2-b)*((a+b+c)/2-c))/1000000", "a,b,c",
     "边长1(mm),边长2(mm),边长3(mm)"),
    ("梯形板", "(a+b)*h/2/1000000", "a,b,h", "上底(mm),下底(mm),高(mm)"),
    ("平行四边形板", "a*h/1000000", "a,h", "底边长(mm),高(mm)"),
    ("圆形板", "3.1415926*d^2/4/1000000", "d", "直径(mm)"),
    ("圆环板", "3.1415926*(D^2-d^2)/4/1000000", "D,d", "外径(mm),内径(mm)"),
    ("扇形板", "3.1415926*r^2*a/360/1000000", "r,a", "半径(mm),圆心角(度)"),
    ("椭圆形板", "3.1415926*a*b/4/1000000", "a,b", "长轴(mm),短轴(mm)"),
    ("正六边形板", "3*sqrt(3)/2*a^2/1000000", "a", "边长(mm)"),
    ("带孔矩形板", "(a*b-n*3.1415926*d^2/4)/1000000", "a,b,n,d", "长(mm),宽(mm),孔数,孔径(mm)"),
    ("切角矩形板", "(a*b-n*c*e/2)/1000000", "a,b,n,c,e", "长(mm),宽(mm),切角数,切角长(mm),切角宽(mm)"),
    ("弧长", "3.1415926*r*a/180/1000", "r,a", "半径(mm),圆心角(度)"),
    ("圆周长", "3.1415926*d/1000", "d", "直径(mm)"),
    ("矩形周长", "2*(a+b)/1000", "a,b", "长(mm),宽(mm)"),
    ("H型钢表面积", "(2*h+4*b-2*tw)/1000*L", "h,b,tw,L", "截面高(mm),翼缘宽(mm),腹板厚(mm),长度(m)"),
    ("箱形截面表面积", "2*(h+b)/1000*L", "h,b,L", "截面高(mm),截面宽(mm),长度(m)"),
    ("圆管表面积", "3.1415926*D/1000*L", "D,L", "外径(mm),长度(m)"),
    ("钢板双面面积", "2*a*b/1000000*n", "a,b,n", "长(mm),宽(mm),块数"),
]


def area_exp_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<AreaExp>", "  <Area>"]
    for name, formula, params, notes in SHAPES:
        out.append(f"    <GList Name={quoteattr(name)} Formula={quoteattr(formula)} "
                   f"Parameter={quoteattr(params)} Note={quoteattr(notes)}/>")
    out += ["  </Area>", "</AreaExp>", ""]
    return "\ufeff" + "\r\n".join(out)


# ---------------------------------------------------------------------------
# Surface-area lookup tables

# Where a nominal H size has several sections, the standard's own size keeps the nominal
# name and the others are marked with ＃ and their actual height and width. These two
# nominal sizes have no section of exactly that size.
H_MAIN = {"HM500*300": ("488", "300"), "HM600*300": ("588", "300")}


def h_lookup_rows(ref):
    sections = {(r["nominal"], r["t1"], r["t2"]): r for r in read(ref, "h_sections.csv")}
    rows = read(ref, "lookup/h_beams.csv")
    group = {}
    for r in rows:
        group.setdefault(r["model"], []).append(r)
    out = []
    for r in rows:
        s = sections[(r["model"], r["t1"], r["t2"])]
        series, size = r["model"][:2], r["model"][2:]
        nh, nb = size.split("*")
        main = H_MAIN.get(r["model"], (nh, nb))
        name = r["model"]
        if len(group[r["model"]]) > 1 and (num(s["h"]), num(s["b"])) != main:
            name = f"{series}＃{num(s['h'])}*{num(s['b'])}"
        out.append([name, r["t1"], r["t2"], r["m2_per_m"], r["m2_per_t"]])
    return out


LOOKUPS = [("h_beams.csv", "H型钢"), ("i_beams.csv", "工字钢"), ("equal_angles.csv", "等边角钢"),
           ("unequal_angles.csv", "不等边角钢"), ("channels.csv", "槽钢")]


def lookup_tables(ref):
    tables = []
    for name, caption in LOOKUPS:
        if name == "h_beams.csv":
            rows = h_lookup_rows(ref)
        else:
            rows = [[r["model"], r["m2_per_t"], r["m2_per_m"]] for r in read(ref, "lookup/" + name)]
        tables.append((caption, rows))
    return tables


def cpp_string(s):
    return 'u"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def lookup_cpp(ref):
    out = ["// Generated by scripts/gen_tooldata.py from the steel-section reference tables; do not edit.",
           "", '#include "tools/SurfaceLookup.h"', "", "namespace surfacelookup::detail {", ""]
    for i, (caption, rows) in enumerate(lookup_tables(ref)):
        width = len(rows[0])
        out.append(f"// {caption}: {len(rows)} rows")
        out.append(f"const char16_t* const kTable{i}[][{width}] = {{")
        for r in rows:
            out.append("    {" + ", ".join(cpp_string(c) for c in r) + "},")
        out.append("};")
        out.append("")
    out.append("const RawTable kTables[kTableCount] = {")
    for i, (caption, rows) in enumerate(lookup_tables(ref)):
        out.append(f"    {{&kTable{i}[0][0], {len(rows)}, {len(rows[0])}}},")
    out += ["};", "", "} // namespace surfacelookup::detail", ""]
    return "\n".join(out)


# ---------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--reference", default=os.path.join(ROOT, "reference", "steel-sections"))
    ap.add_argument("--check", action="store_true", help="compare with the files in the repository, write nothing")
    args = ap.parse_args()
    ref = os.path.abspath(args.reference)
    if not os.path.isfile(os.path.join(ref, "h_sections.csv")):
        sys.exit(f"gen_tooldata: no reference tables in {ref} (use --reference DIR)")
    files = {
        "data/AreaData.XML": area_data_xml(ref),
        "data/AreaExp.XML": area_exp_xml(),
        "src/tools/SurfaceLookupData.cpp": lookup_cpp(ref),
    }
    stale = []
    for rel, text in files.items():
        path = os.path.join(ROOT, rel)
        data = text.encode("utf-8")
        old = None
        if os.path.exists(path):
            with open(path, "rb") as fh:
                old = fh.read()
        if old == data:
            continue
        if args.check:
            stale.append(rel)
            continue
        tmp = path + ".tmp"
        with open(tmp, "wb") as fh:
            fh.write(data)
            fh.flush()
            os.fsync(fh.fileno())
        os.replace(tmp, path)
        print(f"wrote {rel}")
    if stale:
        print("gen_tooldata: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
