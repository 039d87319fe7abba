#!/usr/bin/env python3
"""Writes the game's four UI packages (assets/UI/<Package>.json) in the toolkit's package format.

The layouts are authored here as code: shapes, texts, controllers, gears and transitions, laid out
for the 720x1280 portrait design. Icons are vector pictures made of a few shapes each; nothing here
comes from a picture file. Run it after changing a layout.
"""
import json
import os
import sys

PKG_IDS = {"Preload": "q1gudxmw", "Gears": "3rjrb3qa", "Main": "z9bi7qw5", "MartScene": "z27xj2n2"}

# --- palette
WHITE, BLACK = "#FFFFFF", "#000000"
INK = "#263238"
SHADE = "#59000000"
PANEL = "#FFFFFF"
PANEL_EDGE = "#FFE0E6EE"
ACCENT = "#FF7A45"
GREEN = "#43C45A"
GREEN_DARK = "#2E9E44"
BLUE = "#2D8CFF"
GOLD = "#FFC83D"
GOLD_DARK = "#D9950B"
DARK = "#CC1E2A38"


def url(pkg, item_id):
    return f"ui://{PKG_IDS[pkg]}{item_id}"


# ---------------------------------------------------------------------------------------------
# child helpers

def graph(name, x, y, w, h, shape="roundrect", fill=WHITE, radius=0, **kw):
    c = {"type": "graph", "name": name, "x": x, "y": y, "width": w, "height": h, "shape": shape, "fill": fill}
    if radius:
        c["radius"] = radius
    c.update(kw)
    return c


def text(name, x, y, w, h, txt, size=28, color=WHITE, align="center", valign="middle", bold=True,
         stroke=0, stroke_color=INK, auto="none", **kw):
    c = {"type": "text", "name": name, "x": x, "y": y, "width": w, "height": h, "text": txt, "fontSize": size,
         "color": color, "bold": bold, "align": align, "valign": valign, "autoSize": auto, "singleLine": True}
    if stroke:
        c["stroke"] = stroke
        c["strokeColor"] = stroke_color
    c.update(kw)
    return c


def rich(name, x, y, w, h, txt, size=26, color=INK, **kw):
    c = {"type": "richtext", "name": name, "x": x, "y": y, "width": w, "height": h, "text": txt, "fontSize": size,
         "color": color, "autoSize": "height"}
    c.update(kw)
    return c


def image(name, x, y, w, h, src, **kw):
    c = {"type": "image", "name": name, "x": x, "y": y, "width": w, "height": h, "url": src}
    c.update(kw)
    return c


def loader(name, x, y, w, h, src="", **kw):
    c = {"type": "loader", "name": name, "x": x, "y": y, "width": w, "height": h, "url": src, "fillMode": "scale"}
    if src:
        c["icon"] = src
    c.update(kw)
    return c


def inst(name, src, x, y, **kw):
    c = {"type": "component", "name": name, "src": src, "x": x, "y": y}
    c.update(kw)
    return c


def rel(*sides, target=""):
    return [{"target": target, "sides": ",".join(sides)}]


def ctrl(name, pages, selected=0):
    return {"name": name, "pages": [str(p) for p in pages], "selected": selected}


def trans(name, items, auto=False, times=1):
    t = {"name": name, "items": items}
    if auto:
        t["autoPlay"] = True
        t["autoPlayTimes"] = times
    return t


def key(time, target, kind, to, frm=None, duration=0.0, ease="QuadOut", **kw):
    k = {"time": time, "duration": duration, "target": target, "type": kind, "to": to, "ease": ease}
    if frm is not None:
        k["from"] = frm
    k.update(kw)
    return k


def comp(item_id, name, w, h, children, controllers=(), transitions=(), kind="component", **kw):
    it = {"id": item_id, "name": name, "type": kind, "width": w, "height": h, "children": children}
    if controllers:
        it["controllers"] = list(controllers)
    if transitions:
        it["transitions"] = list(transitions)
    it.update(kw)
    return it


def card(w, h, name="bg", fill=PANEL, radius=28, edge=PANEL_EDGE):
    return graph(name, 0, 0, w, h, fill=fill, radius=radius, lineSize=3, lineColor=edge,
                 shadow={"offset": [0, 6], "blur": 14, "color": "#40000000"}, relations=rel("size"))


def pill(w, h, name="bg", fill=DARK):
    return graph(name, 0, 0, w, h, fill=fill, radius=h // 2, relations=rel("size"))


def button_item(item_id, name, w, h, children, controllers=(), fill=GREEN, edge=GREEN_DARK, title=None, **kw):
    base = [graph("bgShadow", 0, 6, w, h - 6, fill=edge, radius=24, relations=rel("size")),
            graph("bgFace", 0, 0, w, h - 8, fill=fill, radius=24,
                  fillBottom=kw.pop("fill_bottom", None) or fill, relations=rel("width-width"))]
    it = comp(item_id, name, w, h, base + children, controllers, kind="button", **kw)
    it["button"] = {"mode": "common", "downScale": 0.94}
    if title is not None:
        it["button"]["title"] = title
    return it


# ---------------------------------------------------------------------------------------------
# icons: vector pictures (64 x 64 units)

def L(shape, rect, fill, **kw):
    d = {"shape": shape, "rect": rect, "fill": fill}
    d.update(kw)
    return d


def icon(item_id, name, layers, size=64):
    return {"id": item_id, "name": name, "type": "image", "width": size, "height": size, "layers": layers}


def round_fruit(body, leaf="#3FAE49", shine="#66FFFFFF", dark=None):
    return [L("ellipse", [6, 10, 52, 50], body, lineSize=3, lineColor=dark or "#33000000"),
            L("ellipse", [16, 18, 14, 10], shine),
            L("polygon", [28, 2, 18, 14], leaf, points=[[0, 14], [8, 0], [18, 6], [8, 14]], pointsSize=[18, 14])]


def box_icon(color):
    return [L("roundrect", [6, 14, 52, 44], "#C98B4E", radius=6, lineSize=3, lineColor="#8A5A2B"),
            L("rect", [6, 14, 52, 10], "#B07538"),
            L("ellipse", [22, 30, 20, 20], color, lineSize=2, lineColor="#33000000")]


GOODS = [
    # name, layers
    ("tomato", round_fruit("#E53935")),
    ("egg", [L("ellipse", [14, 4, 36, 54], "#FFF7E6", lineSize=3, lineColor="#D8C7A6"),
             L("ellipse", [22, 12, 10, 12], "#FFFFFF")]),
    ("meat", [L("ellipse", [4, 12, 56, 40], "#C62828", lineSize=3, lineColor="#7F1D1D"),
              L("ellipse", [12, 18, 26, 20], "#EF9A9A"), L("ellipse", [42, 28, 12, 12], "#FFF3E0")]),
    ("canned_tomato", [L("roundrect", [12, 6, 40, 54], "#B0BEC5", radius=8, lineSize=3, lineColor="#607D8B"),
                       L("rect", [12, 20, 40, 24], "#E53935"), L("ellipse", [24, 24, 16, 16], "#FFCDD2")]),
    ("fried_egg", [L("ellipse", [2, 10, 60, 46], "#FFFFFF", lineSize=3, lineColor="#E0E0E0"),
                   L("ellipse", [20, 20, 24, 24], "#FFB300", lineSize=2, lineColor="#F57C00")]),
    ("fried_steak", [L("ellipse", [4, 12, 56, 40], "#6D3B1F", lineSize=3, lineColor="#3E2111"),
                     L("rect", [14, 22, 36, 4], "#3E2111"), L("rect", [14, 34, 36, 4], "#3E2111")]),
    ("orange", round_fruit("#FB8C00")),
    ("flour", [L("roundrect", [10, 8, 44, 52], "#F5F0E6", radius=10, lineSize=3, lineColor="#BCAAA4"),
               L("ellipse", [22, 24, 20, 20], "#FFCA28")]),
    ("chicken", [L("ellipse", [6, 8, 42, 40], "#FFCC80", lineSize=3, lineColor="#E09A4A"),
                 L("roundrect", [40, 38, 10, 22], "#FFF3E0", radius=5), L("ellipse", [44, 52, 14, 10], "#FFF3E0")]),
    ("orange_juice", [L("polygon", [14, 4, 36, 56], "#FFA726", points=[[0, 0], [36, 0], [30, 56], [6, 56]],
                        pointsSize=[36, 56], lineSize=3, lineColor="#E65100"),
                      L("rect", [18, 8, 28, 8], "#FFE0B2")]),
    ("bread", [L("roundrect", [4, 18, 56, 34], "#D49A5A", radius=16, lineSize=3, lineColor="#8D5A2B"),
               L("rect", [16, 24, 4, 16], "#F3D2A8"), L("rect", [30, 24, 4, 16], "#F3D2A8"),
               L("rect", [44, 24, 4, 16], "#F3D2A8")]),
    ("fried_chicken", [L("ellipse", [6, 8, 42, 40], "#C7782E", lineSize=3, lineColor="#7B4A18"),
                       L("roundrect", [40, 38, 10, 22], "#FFF3E0", radius=5), L("ellipse", [44, 52, 14, 10], "#FFF3E0")]),
    ("lettuce", [L("ellipse", [4, 10, 56, 48], "#7CB342", lineSize=3, lineColor="#33691E"),
                 L("ellipse", [16, 18, 32, 30], "#AED581"), L("rect", [30, 18, 4, 30], "#558B2F")]),
    ("salad", [L("ellipse", [4, 14, 56, 22], "#8BC34A"), L("ellipse", [14, 16, 12, 10], "#E53935"),
               L("polygon", [4, 26, 56, 32], "#ECEFF1", points=[[0, 0], [56, 0], [44, 32], [12, 32]],
                 pointsSize=[56, 32], lineSize=3, lineColor="#90A4AE")]),
    ("milk", [L("polygon", [14, 4, 36, 56], "#FFFFFF", points=[[8, 0], [28, 0], [36, 14], [36, 56], [0, 56], [0, 14]],
                pointsSize=[36, 56], lineSize=3, lineColor="#90A4AE"),
              L("rect", [14, 30, 36, 14], "#42A5F5")]),
    ("cake", [L("roundrect", [8, 26, 48, 30], "#F8BBD0", radius=6, lineSize=3, lineColor="#C2185B"),
              L("rect", [8, 36, 48, 6], "#FFFFFF"), L("ellipse", [26, 12, 12, 14], "#E53935")]),
    ("spaghetti", [L("roundrect", [20, 4, 24, 56], "#FFE082", radius=6, lineSize=3, lineColor="#C59B16"),
                   L("rect", [20, 26, 24, 10], "#1E88E5")]),
    ("cooked_spaghetti", [L("ellipse", [4, 26, 56, 30], "#ECEFF1", lineSize=3, lineColor="#90A4AE"),
                          L("ellipse", [12, 16, 40, 26], "#FFD54F"), L("ellipse", [24, 18, 14, 12], "#E53935")]),
]

MISC_ICONS = [
    ("computer", [L("roundrect", [6, 8, 52, 36], "#37474F", radius=6), L("rect", [12, 14, 40, 24], "#4FC3F7"),
                  L("rect", [26, 44, 12, 8], "#37474F"), L("roundrect", [16, 52, 32, 6], "#37474F", radius=3)]),
    ("coin", [L("ellipse", [2, 2, 60, 60], GOLD, lineSize=4, lineColor=GOLD_DARK),
              L("ellipse", [12, 12, 40, 40], "#FFE082"),
              L("roundrect", [27, 16, 10, 32], GOLD_DARK, radius=4)]),
    ("cash", [L("roundrect", [2, 14, 60, 36], "#43A047", radius=6, lineSize=3, lineColor="#1B5E20"),
              L("ellipse", [22, 22, 20, 20], "#A5D6A7")]),
    ("diamond", [L("polygon", [2, 6, 60, 52], "#4FC3F7", points=[[12, 0], [48, 0], [60, 16], [30, 52], [0, 16]],
                   pointsSize=[60, 52], lineSize=3, lineColor="#0277BD"),
                 L("polygon", [14, 8, 36, 14], "#B3E5FC", points=[[4, 0], [32, 0], [36, 14], [0, 14]], pointsSize=[36, 14])]),
    ("gear", [L("ellipse", [4, 4, 56, 56], "#ECEFF1", lineSize=8, lineColor="#546E7A"),
              L("rect", [28, 0, 8, 64], "#546E7A"), L("rect", [0, 28, 64, 8], "#546E7A"),
              L("ellipse", [12, 12, 40, 40], "#78909C"), L("ellipse", [22, 22, 20, 20], "#ECEFF1")]),
    ("staff", [L("ellipse", [20, 4, 24, 24], "#FFCC80", lineSize=2, lineColor="#E09A4A"),
               L("roundrect", [10, 30, 44, 30], "#1E88E5", radius=14), L("rect", [20, 2, 24, 8], "#E53935")]),
    ("shop", [L("rect", [8, 26, 48, 32], "#FFFFFF", lineSize=3, lineColor="#546E7A"),
              L("polygon", [4, 8, 56, 20], "#E53935", points=[[6, 0], [50, 0], [56, 20], [0, 20]], pointsSize=[56, 20]),
              L("rect", [26, 38, 12, 20], "#8D6E63"), L("rect", [12, 32, 10, 10], "#4FC3F7"),
              L("rect", [42, 32, 10, 10], "#4FC3F7")]),
    ("arrow_up", [L("polygon", [8, 4, 48, 56], "#43C45A", points=[[24, 0], [48, 26], [34, 26], [34, 56], [14, 56],
                                                                   [14, 26], [0, 26]], pointsSize=[48, 56],
                    lineSize=3, lineColor="#1B7A2E")]),
    ("arrow_guide", [L("polygon", [4, 4, 56, 56], "#FFEB3B", points=[[28, 56], [56, 24], [40, 24], [40, 0], [16, 0],
                                                                      [16, 24], [0, 24]], pointsSize=[56, 56],
                       lineSize=4, lineColor="#F57F17")]),
    ("runner", [L("roundrect", [6, 40, 52, 10], "#90A4AE", radius=5), L("roundrect", [10, 30, 44, 10], "#B0BEC5", radius=5),
                L("roundrect", [14, 20, 36, 10], "#CFD8DC", radius=5),
                L("ellipse", [25, 0, 14, 14], "#FFCC80"), L("roundrect", [24, 12, 16, 12], "#FF7043", radius=5)]),
    ("lock", [L("roundrect", [10, 26, 44, 34], "#FFB300", radius=6, lineSize=3, lineColor="#E65100"),
              L("ellipse", [16, 4, 32, 36], "#00000000", lineSize=6, lineColor="#78909C")]),
    ("map", [L("polygon", [2, 8, 60, 48], "#AED581", points=[[0, 6], [20, 0], [40, 6], [60, 0], [60, 42], [40, 48], [20, 42], [0, 48]],
               pointsSize=[60, 48], lineSize=3, lineColor="#558B2F"),
             L("ellipse", [26, 18, 12, 12], "#E53935")]),
    ("bin", [L("roundrect", [12, 16, 40, 44], "#78909C", radius=6), L("rect", [8, 10, 48, 8], "#546E7A"),
             L("rect", [26, 4, 12, 6], "#546E7A")]),
    ("upgrade_shelf", [L("rect", [6, 12, 52, 6], "#8D6E63"), L("rect", [6, 34, 52, 6], "#8D6E63"),
                       L("rect", [6, 56, 52, 6], "#8D6E63"),
                       L("polygon", [36, 0, 24, 30], "#43C45A", points=[[12, 0], [24, 14], [16, 14], [16, 30], [8, 30], [8, 14], [0, 14]],
                         pointsSize=[24, 30])]),
    ("video", [L("roundrect", [4, 12, 56, 40], "#7E57C2", radius=10),
               L("polygon", [24, 20, 20, 24], WHITE, points=[[0, 0], [20, 12], [0, 24]], pointsSize=[20, 24])]),
    ("star", [L("polygon", [2, 2, 60, 58], "#FFC107", points=[[30, 0], [38, 20], [60, 22], [43, 36], [48, 58], [30, 46],
                                                                [12, 58], [17, 36], [0, 22], [22, 20]], pointsSize=[60, 58],
                lineSize=3, lineColor="#FF8F00")]),
    ("star_off", [L("polygon", [2, 2, 60, 58], "#CFD8DC", points=[[30, 0], [38, 20], [60, 22], [43, 36], [48, 58], [30, 46],
                                                                    [12, 58], [17, 36], [0, 22], [22, 20]], pointsSize=[60, 58])]),
    ("finger", [L("roundrect", [22, 2, 16, 36], "#FFCC80", radius=8, lineSize=2, lineColor="#E09A4A"),
                L("roundrect", [12, 26, 40, 34], "#FFCC80", radius=12, lineSize=2, lineColor="#E09A4A")]),
    ("vibrate", [L("roundrect", [20, 6, 24, 52], "#546E7A", radius=6), L("rect", [24, 12, 16, 36], "#B3E5FC"),
                 L("rect", [8, 20, 4, 24], "#546E7A"), L("rect", [52, 20, 4, 24], "#546E7A")]),
    ("music", [L("ellipse", [8, 40, 22, 18], "#546E7A"), L("rect", [26, 8, 6, 42], "#546E7A"),
               L("polygon", [26, 4, 30, 20], "#546E7A", points=[[0, 4], [30, 0], [30, 12], [0, 16]], pointsSize=[30, 20])]),
    ("box", box_icon("#FFB300")),
    ("circle", [L("ellipse", [0, 0, 64, 64], WHITE)]),
    ("bar", [L("roundrect", [0, 0, 64, 64], WHITE, radius=12)]),
    ("ring", [L("ellipse", [3, 3, 58, 58], "#0AFFFFFF", lineSize=4, lineColor="#B3FFFFFF"),
              L("ellipse", [24, 24, 16, 16], "#40FFFFFF")]),
    ("slide_track", [L("roundrect", [20, 1, 24, 62], "#1AFFFFFF", radius=12, lineSize=4, lineColor="#CCFFFFFF")]),
    ("crank", [L("ellipse", [6, 6, 52, 52], "#00000000", lineSize=7, lineColor="#FFEB3B"),
               L("polygon", [38, 0, 22, 22], "#FFEB3B", points=[[0, 0], [22, 11], [0, 22]], pointsSize=[22, 22])]),
    ("updown", [L("polygon", [16, 0, 32, 24], "#FFEB3B", points=[[16, 0], [32, 24], [0, 24]], pointsSize=[32, 24]),
                L("rect", [28, 22, 8, 20], "#FFEB3B"),
                L("polygon", [16, 40, 32, 24], "#FFEB3B", points=[[0, 0], [32, 0], [16, 24]], pointsSize=[32, 24])]),
]

SHIRTS = ["#1E88E5", "#8E24AA", "#00897B", "#F4511E"]


def person(shirt, cap):
    return [L("ellipse", [20, 4, 24, 24], "#FFCC80", lineSize=2, lineColor="#E09A4A"),
            L("roundrect", [20, 0, 24, 9], cap, radius=4),
            L("roundrect", [10, 30, 44, 30], shirt, radius=14, lineSize=2, lineColor="#33000000")]


def icon_items(pkg, start):
    items, names = [], {}
    n = start
    for name, layers in GOODS + MISC_ICONS:
        iid = f"ic{n:03d}"
        items.append(icon(iid, name, layers))
        names[name] = url(pkg, iid)
        n += 1
    for i, shirt in enumerate(SHIRTS):
        iid = f"ic{n:03d}"
        items.append(icon(iid, f"employee{i + 1}", person(shirt, "#E53935")))
        names[f"employee{i + 1}"] = url(pkg, iid)
        n += 1
    for i, shirt in enumerate(["#6D4C41", "#455A64"]):
        iid = f"ic{n:03d}"
        items.append(icon(iid, f"porter{i + 1}", person(shirt, "#FFB300")))
        names[f"porter{i + 1}"] = url(pkg, iid)
        n += 1
    return items, names


BUILDINGS = ([101] + list(range(106, 115)) + [120] + list(range(201, 219)) + list(range(301, 310)) +
             list(range(401, 410)))
GOOD_OF_BUILDING = {}
for i, g in enumerate(["tomato", "egg", "meat", "canned_tomato", "fried_egg", "fried_steak", "orange", "flour",
                       "chicken", "orange_juice", "bread", "fried_chicken", "lettuce", "salad", "milk", "cake",
                       "spaghetti", "cooked_spaghetti"]):
    GOOD_OF_BUILDING[201 + i] = g
SOURCE_GOODS = ["tomato", "egg", "meat", "orange", "flour", "chicken", "lettuce", "milk", "spaghetti"]
for i, g in enumerate(SOURCE_GOODS):
    GOOD_OF_BUILDING[301 + i] = g
    GOOD_OF_BUILDING[401 + i] = "upgrade_shelf"
GOOD_OF_BUILDING.update({101: "computer", 106: "employee1", 107: "porter1", 108: "upgrade_shelf", 109: "runner",
                         110: "map", 111: "employee2", 112: "employee3", 113: "porter2", 114: "employee4", 120: "bin"})


# ---------------------------------------------------------------------------------------------
# generic layouts for items whose windows come later: a card with the named elements in a column

PAGES = {
    "ctrlCurrencyType": ["money", "diamond"],
    "ctrlUpgradeGroup": ["character", "building"],
    "ctrlStyle": ["wish", "checkout"],
    "ctrlBuilding": [str(b) for b in BUILDINGS],
    "ctrlType": [str(i) for i in range(35)],
    "crtlIcon": [str(i) for i in range(5)],
    "ctrlItemPos": [str(i) for i in range(9)],
    "ctrlConvertOperateStep": ["0", "1", "2"],
    "ctrlManualConvertIcon": ["204", "205"],
    "ctrlItemId": [str(i) for i in range(1, 19)],
    "ctrlIcon": ["Employee1", "Employee2", "Employee3", "Employee4", "Porter1", "Porter2"],
}


def generic_children(pkg, row, items_by_class, w):
    kids, ctrls, trs = [], [], []
    y = 90
    for name, kind in row["fields"]:
        if kind == "page controller":
            ctrls.append(ctrl(name, PAGES.get(name, ["0", "1"])))
            continue
        if kind == "transition":
            trs.append(trans(name, [key(0, "", "alpha", [1], frm=[0.6], duration=0.3)]))
            continue
        if name == "btnClose" or name == "btnClose2":
            kids.append(inst(name, url(pkg, "zclose"), w - 86, 14 if name == "btnClose" else 90))
            continue
        if kind == "text":
            kids.append(text(name, 30, y, w - 60, 50, "", size=28, color=INK, bold=False))
            y += 60
        elif kind == "rich text":
            kids.append(rich(name, 30, y, w - 60, 60, ""))
            y += 70
        elif kind == "text input":
            kids.append(graph(name + "Bg", 30, y, w - 60, 56, fill="#F1F4F8", radius=12))
            kids.append({"type": "input", "name": name, "x": 44, "y": y + 8, "width": w - 88, "height": 44,
                         "prompt": "...", "fontSize": 26, "color": INK})
            y += 66
        elif kind == "image":
            kids.append(image(name, 30, y, 80, 80, url(pkg, "zbar"), color="#E3EAF2"))
            y += 90
        elif kind == "loader":
            kids.append(loader(name, 30, y, 80, 80))
            y += 90
        elif kind == "graph":
            kids.append(graph(name, 30, y, 80, 80, fill="#E3EAF2", radius=12))
            y += 90
        elif kind == "group":
            kids.append({"type": "group", "name": name, "layout": "none"})
        elif kind == "list":
            kids.append({"type": "list", "name": name, "x": 30, "y": y, "width": w - 60, "height": 400,
                         "layout": "column", "lineGap": 12, "clip": True,
                         "defaultItem": LIST_ITEMS.get((pkg, name), "")})
            y += 410
        elif kind == "button":
            kids.append(inst(name, url(pkg, "zbtn"), (w - 260) // 2, y))
            y += 100
        elif kind == "component":
            kids.append(inst(name, url(pkg, "zempty"), 30, y))
            y += 20
        else:
            target = items_by_class[kind]
            kids.append(inst(name, url(pkg, target["id"]), 30, y))
            y += 110
    return kids, ctrls, trs, y


LIST_ITEMS = {}


def generic_item(pkg, row, items_by_class):
    base = row["base"]
    w = 600 if base == "component" else 260
    kids, ctrls, trs, y = generic_children(pkg, row, items_by_class, w)
    h = max(y + 30, 120) if base == "component" else 96
    if base == "component":
        children = [card(w, h)] + kids
        return comp(row["id"], row["item"], w, h, children, ctrls, trs)
    if base == "button":
        it = button_item(row["id"], row["item"], w, h, kids, ctrls)
        return it
    # progress bar
    children = [graph("bg", 0, 0, w, 30, fill="#33000000", radius=15),
                image("bar", 4, 4, w - 8, 22, url(pkg, "zbar"), color=GREEN, fill={"method": "horizontal", "amount": 0})]
    children += [c for c in kids]
    it = comp(row["id"], row["item"], w, max(h, 30), children, ctrls, trs, kind="progress")
    it["progress"] = {"value": 0, "max": 100, "titleType": "percent"}
    return it


def helper_items(pkg):
    """A plain button, a close button and an empty component used by generic layouts."""
    close = button_item("zclose", "CloseButton", 72, 72,
                        [graph("cross1", 22, 30, 28, 8, fill=WHITE, radius=4, rotation=45, pivot=[0.5, 0.5]),
                         graph("cross2", 22, 30, 28, 8, fill=WHITE, radius=4, rotation=-45, pivot=[0.5, 0.5])],
                        fill="#EF5350", edge="#C62828")
    btn = button_item("zbtn", "PlainButton", 260, 96,
                      [text("title", 0, 0, 260, 88, "OK", size=34, stroke=2, stroke_color=GREEN_DARK)], title="OK")
    empty = comp("zempty", "EmptyCom", 10, 10, [])
    bar = icon("zbar", "bar", [L("roundrect", [0, 0, 64, 64], WHITE, radius=12)])
    return [close, btn, empty, bar]


# ---------------------------------------------------------------------------------------------
# hand-made items

def gear_icon(ctrl_name, values):
    return {"icon": {"controller": ctrl_name, "values": values}}


def preload_items():
    p = "Preload"
    dots = []
    for i in range(8):
        import math
        a = i / 8 * 2 * math.pi
        x, y = 40 + 30 * math.sin(a) - 7, 40 - 30 * math.cos(a) - 7
        dots.append(graph(f"dot{i}", round(x), round(y), 14, 14, shape="ellipse",
                          fill="#%02XFFFFFF" % int(255 * (0.25 + 0.75 * (i + 1) / 8))))
    circle = comp("czpd2wi3", "LoadingCircleCom", 80, 80, dots,
                  transitions=[trans("t0", [key(0, "", "rotation", [360], frm=[0], duration=1.0, ease="Linear")],
                                     auto=True, times=-1)], pivot=[0.5, 0.5])
    frame = comp("f75q1", "PreloadFrame", 720, 1280, [
        graph("gpTop", 0, 0, 720, 1280, shape="rect", fill="#FF5AA9E6", fillBottom="#FF2F6FC4", relations=rel("size")),
        graph("gpMiddle", 160, 380, 400, 400, shape="ellipse", fill="#26FFFFFF", relations=rel("center-center", "middle-middle")),
        graph("logoCard", 210, 470, 300, 220, fill=WHITE, radius=40,
              shadow={"offset": [0, 10], "blur": 24, "color": "#40000000"}, relations=rel("center-center", "middle-middle")),
        graph("logoRoof", 230, 440, 260, 70, shape="roundrect", fill=ACCENT, radius=24, relations=rel("center-center", "middle-middle")),
        text("title", 210, 520, 300, 80, "STACK", size=64, color=INK, relations=rel("center-center", "middle-middle")),
        text("title2", 210, 590, 300, 70, "MART", size=56, color=ACCENT, relations=rel("center-center", "middle-middle")),
        graph("gpBottom", 160, 1060, 400, 18, fill="#40FFFFFF", radius=9, relations=rel("center-center", "bottom-bottom")),
        inst("spinner", url(p, "czpd2wi3"), 320, 940, relations=rel("center-center", "bottom-bottom")),
    ])
    holder = comp("9a0l2why", "BannerPlaceHolder", 720, 70, [
        image("gpHolder", 0, 0, 720, 70, url(p, "zbar"), color="#00000000", visible=False, relations=rel("size")),
    ], controllers=[ctrl("ctrlState", ["hide", "show"])],
        transitions=[trans("tlShowUp", [key(0, "gpHolder", "alpha", [1], frm=[0], duration=0.3)])])
    root = comp("9a0l2whx", "FullBannerRootFrame", 720, 1280, [
        inst("comBannerHolder", url(p, "9a0l2why"), 0, 1210, relations=rel("width-width", "bottom-bottom")),
    ])
    return {"LoadingCircleCom": circle, "PreloadFrame": frame, "BannerPlaceHolder": holder, "FullBannerRootFrame": root}


def gears_items(icons):
    p = "Gears"
    cur = comp("mimt4", "CurrencyCom", 250, 76, [
        graph("shadow", 0, 6, 250, 76, fill="#30000000", radius=38, relations=rel("size")),
        graph("bg", 0, 0, 250, 76, fill=WHITE, radius=38, lineSize=3, lineColor=PANEL_EDGE, relations=rel("size")),
        loader("icon", 8, 6, 64, 64, icons["coin"],
               gears=gear_icon("ctrlCurrencyType", {"money": icons["coin"], "diamond": icons["diamond"]})),
        text("txtCurrency", 80, 4, 156, 68, "0", size=40, color=INK, align="left"),
    ], controllers=[ctrl("ctrlCurrencyType", ["money", "diamond"])])
    arrow = comp("sx3nt2wk6", "GuideArrowFrame", 96, 96, [
        loader("arrow", 8, 8, 80, 80, icons["arrow_guide"]),
    ], transitions=[trans("t0", [key(0, "arrow", "xy", [8, 24], frm=[8, 8], duration=0.4, ease="QuadOut"),
                                 key(0.4, "arrow", "xy", [8, 8], frm=[8, 24], duration=0.4, ease="QuadIn")],
                          auto=True, times=-1)])
    fly_kids = [image(f"icon{i}", 300 + (i % 4) * 24, 600 + (i // 4) * 24, 56, 56, icons["coin"]) for i in range(11)]
    fly = comp("pkjqt2wk8", "FlyCurrencyFrame", 720, 1280, fly_kids,
               transitions=[trans("coin_anim", [key(0.05 * i, f"icon{i}", "xy", [40, 50], duration=0.6, ease="QuadIn")
                                                for i in range(11)])])
    return {"CurrencyCom": cur, "GuideArrowFrame": arrow, "FlyCurrencyFrame": fly}


def martscene_items(icons):
    p = "MartScene"
    building_icons = {str(b): icons[GOOD_OF_BUILDING[b]] for b in BUILDINGS}
    upgrade_btn = button_item("jah83j", "SceneUpgradeBtn", 124, 132, [
        loader("imgGroup", 18, 14, 88, 88, icons["staff"],
               gears=gear_icon("ctrlUpgradeGroup", {"character": icons["staff"], "building": icons["shop"]})),
        loader("badge", 82, -10, 48, 48, icons["arrow_up"]),
    ], controllers=[ctrl("ctrlUpgradeGroup", ["character", "building"])], fill="#FFFFFF", edge="#C9D3DE")
    auto_ad = comp("la5ht", "AutoADTimerCom", 180, 56, [
        pill(180, 56), text("txtTime", 0, 0, 180, 56, "00:00", size=30),
    ])
    hud = comp("mimt0", "MartSceneFrame", 720, 1280, [
        {"type": "group", "name": "grpLeft", "x": 24, "y": 48, "layout": "vertical", "gap": 12},
        inst("comMoney", "ui://3rjrb3qamimt4", 24, 48, group="grpLeft", relations=rel("left-left", "top-top")),
        inst("comDiamond", "ui://3rjrb3qamimt4", 24, 136, group="grpLeft", relations=rel("left-left", "top-top"),
             controllerPages={"ctrlCurrencyType": "diamond"}),
        inst("comAutoAD", url(p, "la5ht"), 270, 58, visible=False, relations=rel("center-center", "top-top")),
        inst("btnSetting", url(p, "zset"), 608, 44, relations=rel("right-right", "top-top")),
        {"type": "group", "name": "grpRight", "x": 572, "y": 460, "layout": "vertical", "gap": 20},
        inst("btnUpgradeCharacter", url(p, "jah83j"), 572, 460, group="grpRight", relations=rel("right-right", "middle-middle")),
        inst("btnUpgradeBuilding", url(p, "jah83j"), 572, 612, group="grpRight", relations=rel("right-right", "middle-middle"),
             controllerPages={"ctrlUpgradeGroup": "building"}),
    ])
    setting_btn = button_item("zset", "SettingButton", 88, 92, [loader("imgGear", 14, 10, 60, 60, icons["gear"])],
                              fill="#FFFFFF", edge="#C9D3DE")
    # world widgets
    cnt = comp("mimtd", "MartCntCom", 132, 58, [
        pill(132, 58, fill="#D9263238"), text("txtMsg", 0, 0, 132, 58, "x0", size=34, stroke=2),
    ])
    floor_cnt = comp("mimte", "MartFloorCntFrame", 106, 46, [inst("comCnt", url(p, "mimtd"), 0, 0, scale=[0.8, 0.8])])
    wish = comp("mimta", "MartItemWishCom", 112, 124, [
        graph("tail", 42, 92, 28, 26, shape="polygon", fill=WHITE, points=[[0, 0], [28, 0], [14, 26]], pointsSize=[28, 26]),
        graph("bubble", 0, 0, 112, 100, fill=WHITE, radius=26, lineSize=3, lineColor=PANEL_EDGE,
              shadow={"offset": [0, 5], "blur": 10, "color": "#33000000"}),
        loader("imgIcon", 26, 6, 60, 60, gears={"xy": {"controller": "ctrlStyle", "values": {"wish": [26, 6], "checkout": [20, 14]}},
                                                "size": {"controller": "ctrlStyle", "values": {"wish": [60, 60], "checkout": [72, 72]}}}),
        text("txtCnt", 0, 64, 112, 32, "0/0", size=26, color=INK,
             gears={"display": {"controller": "ctrlStyle", "pages": ["wish"]}}),
    ], controllers=[ctrl("ctrlStyle", ["wish", "checkout"])])
    wish_frame = comp("mimtc", "MartItemWishFrame", 90, 100, [inst("comItem", url(p, "mimta"), 0, 0, scale=[0.8, 0.8])])
    money_frame = comp("pgucr", "MartUnlockMoneyFrame", 90, 100, [inst("comItem", url(p, "mimta"), 0, 0, scale=[0.8, 0.8])])
    bicon = comp("yg2d5f", "MartUnlockBuildingIcon", 150, 150, [
        loader("icon", 0, 0, 150, 150, icons["lock"], relations=rel("size"), gears=gear_icon("ctrlBuilding", building_icons)),
    ], controllers=[ctrl("ctrlBuilding", [str(b) for b in BUILDINGS])])
    unlock = comp("yg2d5x", "MartUnlockProcessFrame", 316, 316, [
        graph("bg", 0, 0, 316, 316, shape="ellipse", fill="#B3263238", relations=rel("size")),
        image("imgProgess", 0, 0, 316, 316, icons["circle"], color=GREEN,
              fill={"method": "radial360", "origin": 0, "clockwise": True, "amount": 0}, relations=rel("size")),
        graph("inner", 26, 26, 264, 264, shape="ellipse", fill="#E6263238", relations=rel("size")),
        inst("frmBuildingIcon", url(p, "yg2d5f"), 83, 40, relations=rel("center-center", "top-top")),
        text("txtMoney", 20, 186, 276, 96, "0", size=84, stroke=3, relations=rel("width-width", "bottom-bottom")),
    ], pivot=[0.5, 1.0], anchor=True)
    head_floor = comp("mimtg", "MartEmployeeUnlockFloor", 150, 150, [
        graph("bg", 0, 0, 150, 150, shape="ellipse", fill=WHITE, lineSize=5, lineColor=BLUE,
              shadow={"offset": [0, 6], "blur": 12, "color": "#40000000"}),
        loader("imgIcon", 20, 16, 110, 110, icons["employee1"],
               gears=gear_icon("ctrlIcon", {f"Employee{i}": icons[f"employee{i}"] for i in range(1, 5)} |
                               {f"Porter{i}": icons[f"porter{i}"] for i in range(1, 3)})),
    ], controllers=[ctrl("ctrlIcon", PAGES["ctrlIcon"])])
    head_frame = comp("mimtf", "MartEmployeeUnlockFrame", 90, 90, [inst("comIcon", url(p, "mimtg"), 0, 0, scale=[0.6, 0.6])])
    door_floor = comp("mimtk", "MartEnterParkourFloor", 170, 170, [
        graph("bg", 0, 0, 170, 170, shape="ellipse", fill="#B3263238"),
        image("imgProgress", 0, 0, 170, 170, icons["circle"], color=ACCENT,
              fill={"method": "radial360", "origin": 0, "clockwise": True, "amount": 0}),
        graph("inner", 16, 16, 138, 138, shape="ellipse", fill=WHITE),
        loader("icon", 35, 30, 100, 100, icons["runner"]),
    ])
    door_frame = comp("mimtj", "MartEnterParkourFrame", 102, 102, [inst("comIcon", url(p, "mimtk"), 0, 0, scale=[0.6, 0.6])])
    op = comp("lxce1j", "MartOpProgressCom", 170, 36, [
        pill(170, 36, fill="#CC263238"),
        image("imgProgress", 5, 5, 160, 26, icons["bar"], color=GREEN, fill={"method": "horizontal", "origin": 0, "amount": 0}),
    ])
    op_frame = comp("lxce1k", "MartOpProgressFrame", 136, 29, [inst("comProgress", url(p, "lxce1j"), 0, 0, scale=[0.8, 0.8])])
    head = comp("mady49", "MartPlayerHeadFrame", 180, 70, [
        text("txtMax", 0, 0, 180, 70, "MAX", size=52, color="#FF5252", stroke=5, stroke_color=WHITE, visible=False),
    ])
    row = comp("m7lj12", "ItemCntCom", 170, 60, [
        loader("imgIcon", 8, 6, 48, 48),
        text("txtCnt", 64, 0, 100, 60, "x0", size=32, color=INK, align="left"),
    ])
    LIST_ITEMS[(p, "lstItemCnt")] = url(p, "m7lj12")
    LIST_ITEMS[(p, "lstUpgrade")] = url(p, "jah83v")
    stack = comp("m7lj10", "MartStackItemCom", 190, 84, [
        image("imgBg", 0, 0, 190, 84, icons["bar"], color=WHITE, relations=rel("height-height", target="lstItemCnt")),
        {"type": "list", "name": "lstItemCnt", "x": 10, "y": 12, "width": 170, "height": 60, "layout": "column",
         "lineGap": 4, "defaultItem": url(p, "m7lj12"), "numItems": 0},
    ])
    stack_frame = comp("m7lj13", "MartStackItemFrame", 152, 67, [inst("comItem", url(p, "m7lj10"), 0, 0, scale=[0.8, 0.8])])
    return {x["name"]: x for x in [upgrade_btn, auto_ad, hud, setting_btn, cnt, floor_cnt, wish, wish_frame, money_frame,
                                   bicon, unlock, head_floor, head_frame, door_floor, door_frame, op, op_frame, head,
                                   row, stack, stack_frame]}


def main_items():
    """The runner's level and tap-to-start frames: see-through over the track, not cards."""
    play = comp("td5cx", "GamePlayFrame", 720, 1280, [
        graph("bgLevel", 230, 110, 260, 64, fill="#99000000", radius=32, relations=rel("center-center", "top-top")),
        text("txtLevel", 230, 110, 260, 64, "Level {map=1}", size=34, stroke=2, vars=True,
             relations=rel("center-center", "top-top")),
    ])
    tap = comp("xzaii", "GameTapStartFrame", 720, 1280, [
        graph("bgTouch", 0, 0, 720, 1280, fill="#01000000", relations=rel("size")),
        graph("imgHand", 260, 900, 72, 72, shape="circle", fill="#CCFFFFFF", lineSize=4, lineColor=INK),
        text("txtTap", 110, 1000, 500, 64, "Slide to start", size=40, stroke=3, relations=rel("center-center")),
    ], transitions=[trans("tlSlide", [
        key(0, "imgHand", "xy", [390, 900], frm=[260, 900], duration=0.6, ease="QuadInOut"),
        key(0.6, "imgHand", "xy", [260, 900], frm=[390, 900], duration=0.6, ease="QuadInOut"),
    ])])
    return {x["name"]: x for x in [play, tap]}


# ---------------------------------------------------------------------------------------------

def build_package(pkg, rows, hand, extra):
    items = list(extra)
    by_class = {r["cls"]: r for r in rows}
    made = {}
    for r in rows:
        it = hand.get(r["item"])
        if it is None:
            it = generic_item(pkg, r, by_class)
        if it["id"] != r["id"]:
            raise SystemExit(f"{pkg}/{r['item']}: id {it['id']} != {r['id']}")
        made[r["item"]] = it
    # hand items that are no table rows (helpers) go in too
    for name, it in hand.items():
        if name not in made:
            items.append(it)
    items += list(made.values())
    return {"name": pkg, "id": PKG_IDS[pkg], "items": items}


def check(pkg, data, rows):
    byid = {i["id"]: i for i in data["items"]}
    for r in rows:
        it = byid[r["id"]]
        names = {c.get("name") for c in it.get("children", [])}
        ctrls = {c["name"] for c in it.get("controllers", [])}
        trs = {t["name"] for t in it.get("transitions", [])}
        for n, k in r["fields"]:
            pool = ctrls if k == "page controller" else trs if k == "transition" else names
            if n not in pool:
                raise SystemExit(f"{pkg}/{r['item']}: {n} ({k}) missing")


def layout_modules(here):
    """Hand layouts kept one window per file under scripts/ui_layouts/: each module names its PACKAGE
    and has items(u, icons) returning {item name: item}, where u is this module (for the helpers)."""
    import importlib.util
    import sys
    folder = os.path.join(here, "ui_layouts")
    mods = []
    if not os.path.isdir(folder):
        return mods
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".py") or fn.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("ui_layout_" + fn[:-3], os.path.join(folder, fn))
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        mods.append(mod)
    return mods


def main():
    import importlib.util
    here = os.path.dirname(os.path.abspath(__file__))
    layouts = layout_modules(here)
    this = sys.modules[__name__]
    spec = importlib.util.spec_from_file_location("gen", os.path.join(here, "gen_ui_bindings.py"))
    gen = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(gen)
    table = gen.parse()
    out = os.path.join(here, "..", "assets", "UI")
    os.makedirs(out, exist_ok=True)
    for pkg in ["Preload", "Gears", "Main", "MartScene"]:
        icons_list, icons = icon_items(pkg, 1)
        hand = {}
        extra = helper_items(pkg)
        if pkg == "Preload":
            hand = preload_items()
            extra = [i for i in extra if i["id"] == "zbar"]
        elif pkg == "Gears":
            hand = gears_items(icons)
            extra += icons_list
        elif pkg == "Main":
            hand = main_items()
            extra += icons_list
        else:
            hand = martscene_items(icons)
            extra += icons_list
        laid = {}
        for mod in layouts:
            if mod.PACKAGE == pkg:
                for name, it in mod.items(this, icons).items():
                    if name in laid:
                        raise SystemExit(f"{pkg}/{name} is laid out twice: {laid[name]} and {mod.__name__}")
                    laid[name] = mod.__name__
                    hand[name] = it
        data = build_package(pkg, table[pkg], hand, extra)
        check(pkg, data, table[pkg])
        with open(os.path.join(out, pkg + ".json"), "w") as f:
            json.dump(data, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print(pkg, len(data["items"]), "items")


if __name__ == "__main__":
    main()
