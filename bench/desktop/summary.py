#!/usr/bin/env python3
"""Reads the JSON lines of bench/desktop.sh (each with "case" and "program")
and prints, per case and figure, median, minimum and maximum of the program
and the reference and the ratio of the medians."""

import json
import statistics
import sys

FIGURES = ("map_ms", "paint_ms", "paint_cpu_ms", "unlock_ms", "rss_kb", "pss_kb", "cpu_pct")


def main() -> None:
    runs: dict[tuple[str, str], list[dict]] = {}
    for line in sys.stdin:
        if line.strip():
            r = json.loads(line)
            runs.setdefault((r["case"], r["program"]), []).append(r)
    cases = list(dict.fromkeys(case for case, _ in runs))
    # The fixed figures first, then the later memory figures in the order met.
    later = [k for rs in runs.values() for r in rs for k in r
             if k not in FIGURES and k.endswith("_kb") and k.startswith(("rss_", "pss_"))]
    figures = FIGURES + tuple(dict.fromkeys(later))
    print("| case | figure | program median (min–max) | reference median (min–max) | ratio |")
    print("| --- | --- | --- | --- | --- |")
    for case in cases:
        prog, ref = runs.get((case, "program"), []), runs.get((case, "reference"), [])
        for figure in figures:
            p = [r[figure] for r in prog if figure in r]
            q = [r[figure] for r in ref if figure in r]
            if not p and not q:
                continue
            cell = lambda v: f"{statistics.median(v):g} ({min(v):g}–{max(v):g}), n={len(v)}" if v else "–"
            ratio = "–"
            if p and q and statistics.median(q) > 0:
                ratio = f"{statistics.median(p) / statistics.median(q):.2f}"
            print(f"| {case} | {figure} | {cell(p)} | {cell(q)} | {ratio} |")


if __name__ == "__main__":
    main()
