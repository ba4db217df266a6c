#!/usr/bin/env python3
"""Plays every scenario for a number of seeds and years with the classic and with the planning
computer rulers (velmora --simulate, two runs at a time) and writes the comparison table as
Markdown.

    docs/campaigns/campaign_table.py build/velmora build/data docs/campaigns/table.md
"""
import os
import re
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SCENARIOS = range(4)
SEEDS = range(1, 6)
YEARS = 100

YEAR_LINE = re.compile(r"^year (\d+): (\d+) rulers, battles (\d+), towns taken (\d+)")
KING_LINE = re.compile(r"^  .*towns\s+(\d+)\s+generals")
HEAD_LINE = re.compile(r"from (\d+)-")


def play(binary, data, scenario, seed, planning):
    args = [binary, "--simulate", str(scenario), "--years", str(YEARS), "--seed", str(seed)]
    if planning:
        args.append("--ambitious")
    out = subprocess.run(args, cwd=data, capture_output=True, text=True, check=True).stdout
    return out


def measure(text, towns_total):
    """The figures of one run from its printout."""
    years = []  # (year, rulers, battles, taken, owned, largest)
    first = None
    for line in text.splitlines():
        if first is None and (m := HEAD_LINE.search(line)):
            first = int(m.group(1))
        if m := YEAR_LINE.match(line):
            years.append([int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)), 0, 0])
        elif (m := KING_LINE.match(line)) and years:
            years[-1][4] += int(m.group(1))
            years[-1][5] = max(years[-1][5], int(m.group(1)))
    played = len(years)
    battles = sum(y[2] for y in years)
    at50 = next((y[1] for y in years if y[0] == first + 49), years[-1][1])
    whole = years[-1][1] == 1 and years[-1][5] == towns_total
    fewest = min(y[4] for y in years)
    # The longest spell of years without a battle or a town taken while two rulers remain.
    still = longest = 0
    for y in years:
        still = still + 1 if y[2] == 0 and y[3] == 0 and y[1] >= 2 else 0
        longest = max(longest, still)
    return {
        "played": played,
        "per_decade": 10 * battles / max(played, 1),
        "at50": at50,
        "whole": whole,
        "end": years[-1][0] if whole else None,
        "fewest": fewest,
        "still": longest,
    }


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    binary, data, out_path = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    jobs = [(s, seed, planning) for planning in (False, True) for s in SCENARIOS for seed in SEEDS]
    with ThreadPoolExecutor(max_workers=2) as pool:
        texts = list(pool.map(lambda j: play(binary, data, *j), jobs))
    rows = []
    starts = {}
    for (s, seed, planning), text in zip(jobs, texts):
        # Rulers at the start: the planning printout names them on its decade lines.
        if m := re.search(r"of (\d+) rulers left", text):
            starts[s] = int(m.group(1))
    for (s, seed, planning), text in zip(jobs, texts):
        m = measure(text, 45)
        m.update(scenario=s, seed=seed, planning=planning, start=starts.get(s, 0))
        rows.append(m)

    lines = [
        "# Classic and planning computer rulers, %d years" % YEARS,
        "",
        "Made by `docs/campaigns/campaign_table.py` from `velmora --simulate N --years %d --seed S`"
        " (planning: `--ambitious`)." % YEARS,
        "",
        "A run ends early when one ruler holds every town (the planning rulers) or when one ruler"
        " is left (the classic ones). Battles a decade are counted over the years played; rulers"
        " at year 50 are those of the 50th year's summary (1 for a run already won); the fewest"
        " owned towns is the least number of towns held by any ruler at a year's end; a still"
        " spell is a run of years without a battle or a town taken while two rulers or more"
        " remain.",
        "",
        "| rules | scenario | seed | rulers at start | at year 50 | battles a decade | one ruler holds"
        " every town | fewest owned towns | longest still spell (years) |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        lines.append(
            "| %s | %d | %d | %d | %d | %.1f | %s | %d | %d |"
            % (
                "planning" if r["planning"] else "classic",
                r["scenario"],
                r["seed"],
                r["start"],
                r["at50"],
                r["per_decade"],
                "in %d" % r["end"] if r["whole"] else "no",
                r["fewest"],
                r["still"],
            )
        )
    lines += ["", "| rules | battles a decade (mean) | rulers at year 50 / at start (median) |"
              " runs won by holding every town | fewest owned towns (any run) |"
              " runs standing still 20 years |", "|---|---|---|---|---|---|"]
    for planning in (False, True):
        rs = [r for r in rows if r["planning"] == planning]
        lines.append(
            "| %s | %.1f | %.2f | %d of %d | %d | %d |"
            % (
                "planning" if planning else "classic",
                statistics.mean(r["per_decade"] for r in rs),
                statistics.median(r["at50"] / max(r["start"], 1) for r in rs),
                sum(r["whole"] for r in rs),
                len(rs),
                min(r["fewest"] for r in rs),
                sum(r["still"] >= 20 for r in rs),
            )
        )
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
