#!/usr/bin/env python3
"""Generates the sample projects data/<name>.csv from scripts/samples/<name>.txt.

    python3 scripts/gen_samples.py [--cli build/bin/varnek-cli] [--check]

A source names the steel as the library does (type, specification and grade); the script
looks up their codes in data/GcData.XML and lets varnek-cli take each one with --pick, as
the picker would, so every unit weight, unit and surface area in a sample is the shipped
library's. The sheet is then recalculated and written as CSV. With --check nothing is
written; the exit status is 1 when a sample differs from what its source gives.
Standard library only; varnek-cli must be built.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(ROOT, "scripts", "samples")
LIBRARY = os.path.join(ROOT, "data", "GcData.XML")

TITLES = ["序号", "定额编号", "构件名称", "零件编号", "类型", "规格", "牌号", "长度m(面积m2)计算公式", "数量",
          "个数计算式", "个数值", "单重", "单重(单位)", "总重量(Kg)", "表面积(m2)", "总面积(m2)", "变量", "备注",
          "ID", "SID", "构件数"]
COL = {t: i for i, t in enumerate(TITLES)}
EMPTY_ROWS = 12  # room to go on typing below the take-off


class Library:
    """The codes the picker takes, by the names the sheet shows."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.types = {}
        self.specs = {}
        self.grades = {}
        for t in root.find("types"):
            self.types.setdefault(t.get("Name"), (t.get("SID"), t.get("ID")))
        for s in root.find("Spec"):
            self.specs.setdefault((s.get("PID"), s.get("Spec")), s.get("SID"))
        for g in root.find("Brand"):
            self.grades.setdefault(g.get("Name"), g.get("SID"))

    def codes(self, where, type_name, spec, grade):
        if type_name not in self.types:
            sys.exit(f"{where}: 钢材库中没有类型“{type_name}”")
        type_code, type_id = self.types[type_name]
        if (type_id, spec) not in self.specs:
            sys.exit(f"{where}: 钢材库中类型“{type_name}”没有规格“{spec}”")
        if grade not in self.grades:
            sys.exit(f"{where}: 钢材库中没有牌号“{grade}”")
        return type_code, self.specs[(type_id, spec)], self.grades[grade]


def parse(path, library):
    """The sheet rows (lists of 21 texts) and the picks (row, kind, code) of one source."""
    rows = [TITLES[:]]
    picks = []
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            fields = [f.strip() for f in line.split("|")]
            kind, fields = fields[0], fields[1:]
            row = [""] * len(TITLES)

            def put(title, text):
                row[COL[title]] = text

            def want(n):
                if len(fields) != n:
                    sys.exit(f"{where}: “{kind}”行应有 {n} 栏，这里有 {len(fields)} 栏")

            if kind == "章":
                want(1)
                put("定额编号", "#")
                put("构件名称", fields[0])
            elif kind == "构件":
                want(4)
                put("构件名称", fields[0])
                put("零件编号", "*")
                put("类型", "【构件】")
                put("个数计算式", fields[1])
                put("变量", fields[2])
                put("备注", fields[3])
            elif kind == "零件":
                want(8)
                put("零件编号", fields[0])
                put("构件名称", fields[1])
                put("长度m(面积m2)计算公式", fields[5])
                put("个数计算式", fields[6])
                put("备注", fields[7])
                for pick_kind, code in enumerate(library.codes(where, *fields[2:5]), 1):
                    picks.append((len(rows), pick_kind, code))
            elif kind == "汇总":
                want(4)
                put("构件名称", fields[0])
                put("零件编号", "**")
                put("类型", "【汇总】")
                put("长度m(面积m2)计算公式", fields[1])
                put("变量", fields[2])
                put("备注", fields[3])
            else:
                sys.exit(f"{where}: 不认识的行“{kind}”（应为 章、构件、零件 或 汇总）")
            rows.append(row)
    rows += [[""] * len(TITLES) for _ in range(EMPTY_ROWS)]
    return rows, picks


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def generate(source, cli):
    library = Library(LIBRARY)
    rows, picks = parse(source, library)
    with tempfile.TemporaryDirectory() as home:
        # The shipped library, not whatever a build folder's copy has been edited into.
        shutil.copy(LIBRARY, os.path.join(home, "GcData.XML"))
        env = dict(os.environ, VARNEK_HOME=home)
        base = os.path.join(home, "base.csv")
        with open(base, "w", encoding="utf-8", newline="") as fh:
            for row in rows:
                fh.write(",".join(csv_field(t) for t in row) + "\r\n")
        args = [cli, "sheet", base]
        for row, kind, code in picks:
            args += ["--pick", f"{row},{kind}={code}"]
        picked = os.path.join(home, "picked.csv")
        subprocess.run(args + ["-o", picked], env=env, check=True)
        # Recalculated twice: a formula naming a variable reads the value from before a pass.
        once = os.path.join(home, "once.csv")
        subprocess.run([cli, "sheet", picked, "--refresh", "-o", once], env=env, check=True)
        out = os.path.join(home, "out.csv")
        subprocess.run([cli, "sheet", once, "--refresh", "-o", out], env=env, check=True)
        with open(out, "rb") as fh:
            return fh.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "varnek-cli"), help="varnek-cli to run")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    status = 0
    for source in sorted(glob.glob(os.path.join(SOURCES, "*.txt"))):
        name = os.path.splitext(os.path.basename(source))[0]
        target = os.path.join(ROOT, "data", name + ".csv")
        data = generate(source, args.cli)
        if args.check:
            try:
                with open(target, "rb") as fh:
                    same = fh.read() == data
            except OSError:
                same = False
            if not same:
                print(f"{target} is not what {source} gives; run scripts/gen_samples.py", file=sys.stderr)
                status = 1
            continue
        with open(target, "wb") as fh:
            fh.write(data)
    return status


if __name__ == "__main__":
    sys.exit(main())
