#!/usr/bin/env python3
"""Writes the UI text files assets/Langue/<code>_ui.txt from the translation tables.

The labels are collected from the four UI packages (assets/UI/*.json, so run ui_packages.py first):
every authored text of a child, the texts of its text gear's pages, every instance title and every
button title that has a word in it. Each language's table, scripts/ui_strings/<code>.json, maps a label as authored (English) to its
translation. A label without a translation is left out of the file, so it shows as authored.

The files use the toolkit's strings format, keyed by the authored text:
    <resources><string name="Settings">Einstellungen</string>...</resources>

The run reports, per language, the labels that lack a translation, table entries that no package
uses any more, and translations that drop a {name=value} field of their label. --strict makes a
missing translation an error (exit 1).
"""
import argparse
import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
UI_DIR = os.path.join(ROOT, "assets", "UI")
LANGUE_DIR = os.path.join(ROOT, "assets", "Langue")
TABLE_DIR = os.path.join(HERE, "ui_strings")
SOURCE_CODE = "en_US"

# Labels that stay as they are in every language: the game's logo letters, and the developer
# panels, which only the team sees.
KEEP = {"STACK", "MART",
        "Developer", "Add money", "Runner developer panel", "Leg speed", "Move speed", "Swipe filter", "SET"}

FIELD = re.compile(r"\{[A-Za-z_][A-Za-z0-9_]*(=[^}]*)?\}")
WORD = re.compile(r"[^\W\d_]{2,}")


def translatable(text):
    """A label with a word in it (two letters or more, outside its {name=value} fields): not a
    number, a count such as "x0", or a field alone."""
    return isinstance(text, str) and text not in KEEP and WORD.search(FIELD.sub("", text)) is not None


def collect_labels():
    """{label: [where]} over the packages, in a stable order."""
    labels = {}

    def add(text, where):
        if not translatable(text):
            return
        labels.setdefault(text, []).append(where)

    for path in sorted(glob.glob(os.path.join(UI_DIR, "*.json"))):
        with open(path, encoding="utf-8") as f:
            pkg = json.load(f)
        for item in pkg.get("items", []):
            base = f"{pkg['name']}/{item['name']}"
            button = item.get("button") or {}
            add(button.get("title"), base + "/title")
            for child in item.get("children", []):
                where = f"{base}/{child.get('name', '')}"
                add(child.get("text"), where)
                add(child.get("title"), where)
                # the texts a controller's pages give the child
                gear = (child.get("gears") or {}).get("text") or {}
                for page, value in (gear.get("values") or {}).items():
                    add(value, f"{where}@{page}")
    return labels


def languages():
    codes = set()
    for path in glob.glob(os.path.join(LANGUE_DIR, "*_code.txt")) + glob.glob(os.path.join(LANGUE_DIR, "*_ui.txt")):
        name = os.path.basename(path)
        codes.add(name.rsplit("_", 1)[0])
    return sorted(codes)


def load_table(code):
    path = os.path.join(TABLE_DIR, code + ".json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    if not isinstance(table, dict) or not all(isinstance(k, str) and isinstance(v, str) for k, v in table.items()):
        raise SystemExit(f"{path}: must map label texts to translated texts")
    return table


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def fields(text):
    return sorted(m.group(0).split("=")[0] for m in FIELD.finditer(text))


def write_file(code, entries):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<resources>"]
    for source, translated in entries:
        lines.append(f'  <string name="{escape(source)}">{escape(translated)}</string>')
    lines.append("</resources>")
    with open(os.path.join(LANGUE_DIR, code + "_ui.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--strict", action="store_true", help="exit 1 when a label lacks a translation")
    args = ap.parse_args()
    labels = collect_labels()
    missing_any = False
    unused = {}
    for code in languages():
        if code == SOURCE_CODE:
            write_file(code, [])
            continue
        table = load_table(code)
        entries, missing, broken = [], [], []
        for label in labels:
            translated = table.get(label)
            if not translated:
                missing.append(label)
            elif fields(translated) != fields(label):
                broken.append(label)
            else:
                entries.append((label, translated))
        write_file(code, entries)
        stale = sorted(set(table) - set(labels))
        print(f"{code}: {len(entries)} of {len(labels)} labels translated")
        for label in missing:
            print(f"  missing: {label!r} ({labels[label][0]})")
        for label in broken:
            print(f"  dropped a field, shown as authored: {label!r}")
        for label in stale:
            unused.setdefault(label, []).append(code)
        missing_any = missing_any or bool(missing or broken)
    for label, codes in unused.items():
        print(f"unused by the packages (kept in {len(codes)} tables): {label!r}")
    if args.strict and missing_any:
        sys.exit(1)


if __name__ == "__main__":
    main()
