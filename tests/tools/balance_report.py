#!/usr/bin/env python3
"""Runs balance_check and writes its table into docs/balance.md (between the two marker lines) and
its plot into docs/balance.png (with gnuplot).

Usage: balance_report.py BUILD_DIR
"""
import csv
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DOC = ROOT / "docs" / "balance.md"
PLOT = ROOT / "docs" / "balance.png"
BEGIN, END = "<!-- table begin -->", "<!-- table end -->"


def clock(seconds):
    s = int(seconds)
    return f"{s // 3600}:{s // 60 % 60:02d}:{s % 60:02d}"


def main():
    build_dir = Path(sys.argv[1])
    out = build_dir / "balance.csv"
    subprocess.run([str(build_dir / "balance_check"), "--hours", "12", "--csv", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    rows = list(csv.DictReader(open(out)))

    lines = [BEGIN, "", "| # | unlock | price | at | took |", "|---:|---|---:|---:|---:|"]
    for r in rows:
        lines.append(f"| {r['order']} | {r['building']} {r['name']} | {int(r['price']):,} | "
                     f"{clock(float(r['at_seconds']))} | {clock(float(r['took_seconds']))} |")
    lines += ["", END]
    text = DOC.read_text()
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    DOC.write_text(head + "\n".join(lines) + tail)

    with tempfile.NamedTemporaryFile("w", suffix=".dat", delete=False) as data:
        for r in rows:
            data.write(f"{r['order']} {float(r['took_seconds']) / 60:.3f} {float(r['at_seconds']) / 3600:.4f}\n")
    script = f"""
set terminal pngcairo size 1000,560 font "sans,11"
set output "{PLOT}"
set title "Fresh save, scripted player: time to each unlock"
set xlabel "unlock (in the order bought)"
set ylabel "minutes since the previous unlock"
set y2label "hours since the shop opened"
set ytics nomirror
set y2tics
set grid ytics
set key top left
set style fill solid 0.6
set boxwidth 0.7
plot "{data.name}" using 1:2 with boxes title "time for this unlock" lc rgb "#4a90d9", \\
     "" using 1:3 axes x1y2 with linespoints title "total time" lc rgb "#d9534f" pt 7 ps 0.6
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    Path(data.name).unlink()
    print(f"{len(rows)} unlocks; wrote {DOC} and {PLOT}")


if __name__ == "__main__":
    main()
