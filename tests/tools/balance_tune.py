#!/usr/bin/env python3
"""Re-prices the shop's pay-in pads from the balance check's timings.

Each round runs balance_check, then scales each paid unlock's price by (target time / simulated
time) to a damping power, so that the n-th unlock takes FIRST_SECONDS * GROWTH**(n-1). Prices are rounded to two
significant figures and written into assets/Scenes/Idle.json in place (only the "cost" numbers
change). Hire and porter areas are bought in the hire window, which the check does not model; they
are priced at HIRE_FACTOR times the price of the slot they follow.

Then no box count level of a box shelf (assets/Data/UpgradeData.json) costs more than its share
(BOX_COUNT_SHARES) of that shelf's no-limit area, so that the area stays the better buy.

Usage: balance_tune.py BUILD_DIR [ROUNDS]
"""
import csv
import math
import re
import subprocess
import sys
from pathlib import Path

FIRST_SECONDS = 120.0
GROWTH = 1.06
HIRE_FACTOR = 1.5
DAMPING = 0.6
HIRE_AREAS = {106, 107, 111, 112, 113, 114}

BOX_COUNT_SHARES = [0.25, 0.5, 0.8]
BOX_COUNT_TYPE = {401: 37, 402: 38, 403: 39, 404: 40, 405: 41, 406: 42, 407: 49, 408: 54, 409: 59}

ROOT = Path(__file__).resolve().parents[2]
UPGRADES = ROOT / "assets" / "Data" / "UpgradeData.json"
ROW = re.compile(r'\{"upgradeType": (\d+), "level": (\d+), "upAbility": ([\d.]+), "upMoney": (\d+)\}')
SCENE = ROOT / "assets" / "Scenes" / "Idle.json"
SLOT = re.compile(r'"slotId": (\d+), "cost": (\d+), "arrPreSlot": \[([\d, ]*)\]')


def nice(value):
    if value <= 0:
        return 0
    digits = int(math.floor(math.log10(value))) - 1
    step = 10 ** max(digits, 0)
    return max(int(round(value / step)) * step, 10)


def read_slots(text):
    return {int(m[1]): (int(m[2]), [int(p) for p in m[3].split(",") if p.strip()]) for m in SLOT.finditer(text)}


def write_costs(text, costs):
    def sub(m):
        sid = int(m[1])
        return f'"slotId": {sid}, "cost": {costs.get(sid, int(m[2]))}, "arrPreSlot": [{m[3]}]'
    return SLOT.sub(sub, text)


def price_box_counts(slots):
    position = {}

    def sub(m):
        kind = int(m[1])
        n = position[kind] = position.get(kind, -1) + 1
        area = next((a for a, t in BOX_COUNT_TYPE.items() if t == kind), None)
        if area is None or n == 0 or n > len(BOX_COUNT_SHARES):
            return m[0]
        money = min(int(m[4]), nice(slots[area][0] * BOX_COUNT_SHARES[n - 1]))
        return f'{{"upgradeType": {kind}, "level": {m[2]}, "upAbility": {m[3]}, "upMoney": {money}}}'
    UPGRADES.write_text(ROW.sub(sub, UPGRADES.read_text()))


def run_check(build_dir):
    out = Path(build_dir) / "balance.csv"
    subprocess.run([str(Path(build_dir) / "balance_check"), "--hours", "12", "--csv", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        return list(csv.DictReader(f))


def main():
    build_dir = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2] == "upgrades":
        price_box_counts(read_slots(SCENE.read_text()))
        return
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    for r in range(rounds):
        text = SCENE.read_text()
        slots = read_slots(text)
        rows = run_check(build_dir)
        costs = {}
        worst = 0.0
        paid = [row for row in rows if int(row["price"]) > 0]
        logs = [math.log(FIRST_SECONDS * GROWTH ** i / max(float(row["took_seconds"]), 1.0)) for i, row in enumerate(paid)]
        for i, row in enumerate(paid):
            # Damped and half smoothed over the neighbours: one round's time is noisy (customers
            # are random, runs of the runner come in blocks, money left over carries on).
            near = logs[max(i - 2, 0):i + 3]
            step = DAMPING * (0.5 * logs[i] + 0.5 * sum(near) / len(near))
            factor = min(max(math.exp(step), 0.5), 2.0)
            worst = max(worst, abs(math.log(factor)))
            costs[int(row["building"])] = nice(int(row["price"]) * factor)
        for sid, (cost, pre) in slots.items():
            if sid in HIRE_AREAS and pre:
                base = costs.get(pre[0], slots[pre[0]][0])
                costs[sid] = nice(base * HIRE_FACTOR)
        SCENE.write_text(write_costs(text, costs))
        print(f"round {r + 1}: {len(rows)} unlocks, worst factor {math.exp(worst):.2f}")
    price_box_counts(read_slots(SCENE.read_text()))
    rows = run_check(build_dir)
    for row in rows:
        print(row["order"], row["building"], row["name"], row["price"], row["took_seconds"])


if __name__ == "__main__":
    main()
