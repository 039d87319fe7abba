#!/usr/bin/env python3
"""Writes the runner's authored data: the scene "StanckGame", the player, cube, digit and wall
templates, the three maps with their baked routes, and the runner's animator controllers.

Run from the repository root: python3 scripts/make_runner_maps.py
Roads run along +z; each road is ROAD_LEN long and its clip of the route starts where it starts.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ROAD_LEN = 12.0
HALF_W = 2.2          # half the road's width
CUBE = 0.5            # one cube's height
SEG_LEN = 10.0        # one sprint segment
SEG_COUNT = 10

COL = {
    "road": "#d9dde3", "edge": "#9aa3ad", "water": [0.2, 0.55, 0.95, 0.85], "magma": [1.0, 0.35, 0.1, 0.9],
    "wall": "#e8a33d", "gate_good": [0.25, 0.85, 0.45, 0.45], "gate_bad": [0.95, 0.3, 0.3, 0.45],
    "hp": "#57c4ff", "cube": "#4fa3ff", "dead": "#3b7fc7", "sprint": "#f2f2f2", "sprint2": "#ffd24a",
}


def write(rel, data):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def box(size, color, offset=(0, 0, 0), shadow=True):
    s = {"type": "Shape", "kind": "box", "size": list(size), "color": color, "offset": list(offset)}
    if not shadow:
        s["castShadow"] = False
    return s


def solid(size, center):
    return {"type": "BoxCollider", "size": list(size), "center": list(center)}


def trigger(size, center):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(center)}


# --- floors ---------------------------------------------------------------------------------------

def floor_tiles(length, holes, liquids):
    """Floor boxes covering x -HALF_W..HALF_W, z 0..length, minus holes and liquid areas.
    holes / liquids: (x0, x1, z0, z1[, tag])."""
    cuts = holes + [l[:4] for l in liquids]
    zs = sorted({0.0, length} | {c[2] for c in cuts} | {c[3] for c in cuts})
    out = []
    for za, zb in zip(zs, zs[1:]):
        if zb - za < 1e-6:
            continue
        zm = (za + zb) / 2
        spans = [(-HALF_W, HALF_W)]
        for c in cuts:
            if c[2] <= zm <= c[3]:
                nxt = []
                for a, b in spans:
                    if c[1] <= a or c[0] >= b:
                        nxt.append((a, b))
                        continue
                    if c[0] > a:
                        nxt.append((a, c[0]))
                    if c[1] < b:
                        nxt.append((c[1], b))
                spans = nxt
        for a, b in spans:
            if b - a > 1e-6:
                out.append(((a + b) / 2, (za + zb) / 2, b - a, zb - za))
    return out


def floor_object(name, length, holes=(), liquids=(), color=None, active=True):
    children = []
    for i, (x, z, w, l) in enumerate(floor_tiles(length, list(holes), list(liquids))):
        children.append({"name": "Tile%d" % i, "position": [x, 0, z],
                         "components": [box((w, 0.5, l), color or COL["road"], (0, -0.25, 0)), solid((w, 0.5, l), (0, -0.25, 0))]})
    for i, liq in enumerate(liquids):
        x0, x1, z0, z1, tag = liq
        w, l = x1 - x0, z1 - z0
        children.append({"name": "%s%d" % (tag, i), "tag": tag, "position": [(x0 + x1) / 2, 0, (z0 + z1) / 2],
                         "components": [box((w, 0.1, l), COL["water" if tag == "Water" else "magma"], (0, -0.05, 0), False),
                                        solid((w, 0.5, l), (0, -0.25, 0))]})
    o = {"name": name, "children": children}
    if not active:
        o["active"] = False
    return o


# --- course objects ---------------------------------------------------------------------------------

def wall(name, x, z, width, cubes, moving=None):
    h = cubes * CUBE
    comps = [box((width, h, 0.5), COL["wall"], (0, h / 2, 0)), solid((width, h, 0.5), (0, h / 2, 0)),
             {"type": "CubeWallEditor", "cubeCnts": [cubes]}]
    if moving:
        lo, hi, speed = moving
        comps.append({"type": "MoveCubeLiner", "dir": [1, 0, 0], "speed": speed, "rangeAxis": 0, "rangeMin": lo, "rangeMax": hi})
    return {"name": name, "tag": "CubeWall", "position": [x, 0, z], "components": comps}


OPS = {"+": 0, "-": 1, "x": 2, "/": 3}


def gate(name, x, width, op, num):
    good = op in ("+", "x")
    return {"name": name, "tag": "Door", "position": [x, 0, 0],
            "components": [box((width, 2.0, 0.15), COL["gate_good" if good else "gate_bad"], (0, 1.0, 0), False),
                           trigger((width, 2.0, 0.3), (0, 1.0, 0)),
                           {"type": "Gate", "optValue": OPS[op], "num": num},
                           {"type": "MaterialPropertyBlockSetting",
                            "color": COL["gate_good" if good else "gate_bad"]}],
            "children": [{"name": "Label", "position": [0, 2.1, 0],
                          "components": [box((min(width, 0.3 * num + 0.2), 0.2, 0.05), "#ffffff" if good else "#401010")]}]}


def gate_pair(name, z, left, right):
    return {"name": name, "position": [0, 0, z],
            "children": [gate("DoorL", -HALF_W / 2, HALF_W, *left), gate("DoorR", HALF_W / 2, HALF_W, *right)]}


def gate_mid(name, z, op, num):
    return {"name": name, "position": [0, 0, z], "children": [gate("DoorM", 0, 2 * HALF_W, op, num)]}


def pickup(name, x, z, count):
    kids = []
    for i in range(count):
        kids.append({"name": "Hp%d" % i, "tag": "CubeHp", "position": [0, CUBE * i * 0.8, 0],
                     "components": [box((0.42, 0.4, 0.42), COL["hp"], (0, 0.2, 0)), trigger((0.5, 0.5, 0.5), (0, 0.25, 0))]})
    return {"name": name, "position": [x, 0, z], "components": [{"type": "HpCubesEditor", "cubeCnts": count}], "children": kids}


def road(i, z, items=(), holes=(), liquids=()):
    kids = [floor_object("Road00_Cube", ROAD_LEN, holes, liquids),
            floor_object("Road00_0", ROAD_LEN, active=False),
            {"name": "EdgeL", "position": [-HALF_W - 0.1, 0, ROAD_LEN / 2], "components": [box((0.2, 0.3, ROAD_LEN), COL["edge"])]},
            {"name": "EdgeR", "position": [HALF_W + 0.1, 0, ROAD_LEN / 2], "components": [box((0.2, 0.3, ROAD_LEN), COL["edge"])]}]
    return {"name": "Road_%d" % i, "position": [0, 0, z], "children": kids + list(items)}


def start_road(z):
    return {"name": "StartRoad", "position": [0, 0, z], "children": [floor_object("Floor", 8.0, color="#c7ccd3")]}


def sprint_road(z):
    segs = []
    for i in range(SEG_COUNT):
        segs.append({"name": "Seg%d" % i, "position": [0, 0, i * SEG_LEN], "children": [
            floor_object("Floor", SEG_LEN, color=COL["sprint"] if i % 2 == 0 else COL["sprint2"]),
            {"name": "UIProbe", "position": [0, 1.2, 1.0], "components": [
                {"type": "ParkourEndRoadMsgProbe", "packageName": "Main", "componentName": "ParkourEndRoadMsgFrame"}]}]})
    length = SEG_COUNT * SEG_LEN
    final = wall("FinalWall", 0, length + 1.0, 2 * HALF_W, 60)
    final["name"] = "FinalBox"
    return {"name": "EndRoad_Sprint", "position": [0, 0, z], "children": [
        {"name": "Trigger", "position": [0, 0, 0.3], "components": [trigger((2 * HALF_W, 6, 0.4), (0, 3, 0)),
                                                                   {"type": "EndRoadTrigger", "endRoadMode": 1}]},
        {"name": "Roads", "children": segs},
        {"name": "Runout", "position": [0, 0, length], "children": [floor_object("Floor", 8.0)]},
        final]}, length + 6.0


def climb_road(z, steps):
    kids = [{"name": "Trigger", "position": [0, 0, 0.3], "components": [trigger((2 * HALF_W, 6, 0.4), (0, 3, 0)),
                                                                        {"type": "EndRoadTrigger", "endRoadMode": 0}]},
            floor_object("Floor", 4.0 + steps + 6)]
    for k in range(1, steps + 1):
        depth = 1.0 if k < steps else 4.0
        h = k * CUBE
        kids.append({"name": "Step%d" % k, "tag": "CubeWall", "position": [0, 0, 2.0 + k - 1 + depth / 2 - 0.5],
                     "components": [box((2 * HALF_W, h, depth), "#b9c4cf" if k % 2 else "#a4b0bc", (0, h / 2, 0)),
                                    solid((2 * HALF_W, h, depth), (0, h / 2, 0))]})
    top = steps * CUBE
    chest_z = 2.0 + steps + 1.5
    kids.append({"name": "ChestTrigger", "position": [0, top, chest_z],
                 "components": [trigger((2 * HALF_W, 5, 0.6), (0, 2.5, 0)), {"type": "OpenChestTrigger", "chest": {"ref": "Chest"}}]})
    kids.append({"name": "Chest", "position": [0, top, chest_z + 1.2],
                 "components": [box((1.6, 0.9, 1.0), "#9b5b2a", (0, 0.45, 0))],
                 "children": [{"name": "Lid", "position": [0, 0.9, 0], "components": [
                     box((1.7, 0.3, 1.1), "#c48a3a", (0, 0.15, 0)), {"type": "Animator", "controller": "Anim/RunnerChest"}]}]})
    return {"name": "EndRoad", "position": [0, 0, z], "children": kids}, chest_z + 3.0


def build_map(name, course, end):
    """course: list of road layouts (dicts with items/holes/liquids). end: 'sprint' or ('climb', steps)."""
    roads = [start_road(-8.0)]
    clip_starts = []
    z = 0.0
    for i, layout in enumerate(course):
        roads.append(road(i, z, **layout))
        clip_starts.append(z)
        z += ROAD_LEN
    clip_starts.append(z)
    if end == "sprint":
        end_obj, end_len = sprint_road(z)
    else:
        end_obj, end_len = climb_road(z, end[1])
        # Referenced from the template's root.
        for c in end_obj["children"]:
            if c["name"] == "ChestTrigger":
                c["components"][1]["chest"] = {"ref": "Roads/EndRoad/Chest"}
    roads.append(end_obj)
    total = z + end_len
    keys, dists = [], []
    step = 2.0
    d = 0.0
    while d < total - 1e-6:
        keys.append([0, 0, d])
        dists.append(d)
        d += step
    keys.append([0, 0, total])
    dists.append(total)
    route = {"name": "Route", "components": [{"type": "PathRoute", "_lstKeyPos": keys, "_lstDistanceFromBegin": dists,
                                               "_lstClipDistanceFromBegin": clip_starts, "_totalLength": total}]}
    return {"name": name, "children": [{"name": "Roads", "children": roads}, route]}


# --- the three maps ---------------------------------------------------------------------------------
# Walls on one side are dodged by closing or spreading the legs; holes in the middle need spread
# legs, holes at the sides closed ones; pickups on a side need that leg spread out.

MAP1 = [
    {"items": [gate_mid("NODoor_0", 4, "+", 3), pickup("HpCube_0", 1.5, 9, 3)]},
    {"items": [gate_pair("NODoor_1", 3, ("+", 2), ("+", 3)), wall("Wall_0", -1.5, 9, 1.0, 2)]},
    {"items": [pickup("HpCube_1", -1.5, 3, 4), wall("Wall_1", 1.5, 8, 1.0, 3)], "holes": [(-0.7, 0.7, 5, 7)]},
    {"items": [gate_pair("NODoor_2", 3, ("+", 3), ("x", 2)), pickup("HpCube_2", 0, 9, 3)]},
    {"items": [wall("Wall_2", 0, 4, 1.2, 4), gate_mid("NODoor_3", 9, "+", 2)]},
    {"items": [pickup("HpCube_3", 1.5, 3, 4), pickup("HpCube_4", -1.5, 3, 2)], "liquids": [(-HALF_W, HALF_W, 7, 9, "Water")]},
    {"items": [gate_pair("NODoor_4", 3, ("x", 2), ("+", 4)), wall("Wall_3", -1.4, 9, 1.2, 3), wall("Wall_4", 1.4, 9, 1.2, 2)]},
    {"items": [gate_mid("NODoor_5", 5, "-", 3), pickup("HpCube_5", 0, 10, 3)], "holes": [(-HALF_W, -1.0, 1, 3), (1.0, HALF_W, 1, 3)]},
    {"items": [gate_pair("NODoor_6", 4, ("+", 2), ("+", 2))]},
]

MAP2 = [
    {"items": [gate_mid("NODoor_0", 4, "+", 4), pickup("HpCube_0", -1.5, 9, 3)]},
    {"items": [gate_pair("NODoor_1", 3, ("+", 3), ("x", 2)), wall("Wall_0", 1.5, 9, 1.0, 3)]},
    {"items": [pickup("HpCube_1", 1.5, 3, 4)], "holes": [(-0.8, 0.8, 6, 8)]},
    {"items": [gate_pair("NODoor_2", 3, ("-", 3), ("+", 5)), wall("Wall_1", 0, 9, 1.0, 2)]},
    {"items": [pickup("HpCube_2", 0, 3, 5)], "liquids": [(-HALF_W, 0, 6, 9, "Water")]},
    {"items": [gate_mid("NODoor_3", 3, "x", 2), wall("Wall_2", -1.5, 8, 1.0, 4), wall("Wall_3", 1.5, 10, 1.0, 4)]},
    {"items": [pickup("HpCube_3", -1.5, 3, 4), pickup("HpCube_4", 1.5, 6, 4)], "liquids": [(-HALF_W, HALF_W, 9, 10.5, "Magma")]},
    {"items": [gate_pair("NODoor_4", 3, ("+", 6), ("/", 2)), wall("Wall_4", 0, 9, 1.4, 3, moving=(-1.4, 1.4, 1.5))]},
    {"items": [gate_mid("NODoor_5", 3, "+", 5), pickup("HpCube_5", 0, 8, 4)], "holes": [(-HALF_W, -0.9, 9, 11), (0.9, HALF_W, 9, 11)]},
    {"items": [gate_pair("NODoor_6", 3, ("x", 2), ("x", 2)), wall("Wall_5", -1.5, 9, 1.0, 2), wall("Wall_6", 1.5, 9, 1.0, 2)]},
    {"items": [pickup("HpCube_6", 1.5, 3, 3), pickup("HpCube_7", -1.5, 3, 3), gate_mid("NODoor_7", 8, "+", 4)]},
    {"items": [gate_pair("NODoor_8", 4, ("+", 4), ("+", 4))]},
]

MAP3 = [
    {"items": [gate_mid("NODoor_0", 4, "+", 4), pickup("HpCube_0", 1.5, 9, 3)]},
    {"items": [gate_pair("NODoor_1", 3, ("x", 2), ("+", 3)), wall("Wall_0", -1.5, 9, 1.0, 3)]},
    {"items": [wall("Wall_1", 0, 4, 1.4, 3, moving=(-1.3, 1.3, 2.0)), pickup("HpCube_1", -1.5, 9, 4)], "holes": [(0.9, HALF_W, 6, 8)]},
    {"items": [gate_pair("NODoor_2", 3, ("+", 6), ("-", 2)), pickup("HpCube_2", 1.5, 9, 4)]},
    {"items": [pickup("HpCube_3", 0, 3, 4)], "liquids": [(-HALF_W, HALF_W, 6, 8, "Magma")]},
    {"items": [gate_mid("NODoor_3", 3, "x", 2), wall("Wall_2", 1.5, 8, 1.0, 5), wall("Wall_3", -1.5, 10, 1.0, 2)]},
    {"items": [pickup("HpCube_4", -1.5, 3, 5)], "holes": [(-0.8, 0.8, 6, 8), (-HALF_W, -1.6, 9, 11)]},
    {"items": [gate_pair("NODoor_4", 3, ("/", 2), ("x", 3)), pickup("HpCube_5", 0, 9, 4)]},
    {"items": [wall("Wall_4", -1.4, 3, 1.2, 4), wall("Wall_5", 1.4, 7, 1.2, 4), gate_mid("NODoor_5", 10, "+", 5)]},
    {"items": [pickup("HpCube_6", 1.5, 3, 4), pickup("HpCube_7", -1.5, 6, 4)], "liquids": [(-HALF_W, HALF_W, 8, 9.5, "Water")]},
    {"items": [gate_pair("NODoor_6", 3, ("x", 2), ("x", 2)), wall("Wall_6", 0, 9, 1.0, 3, moving=(-1.4, 1.4, 2.5))]},
    {"items": [gate_mid("NODoor_7", 4, "+", 6)]},
]


# --- templates ------------------------------------------------------------------------------------

SEGMENTS = {  # seven segments: a top, b top-right, c bottom-right, d bottom, e bottom-left, f top-left, g middle
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg"}
SEG_BOX = {"a": ((0, 0.8, 0), (0.6, 0.14)), "d": ((0, -0.8, 0), (0.6, 0.14)), "g": ((0, 0, 0), (0.6, 0.14)),
           "b": ((0.3, 0.4, 0), (0.14, 0.8)), "c": ((0.3, -0.4, 0), (0.14, 0.8)),
           "e": ((-0.3, -0.4, 0), (0.14, 0.8)), "f": ((-0.3, 0.4, 0), (0.14, 0.8))}


def digit(n):
    comps = []
    for s in SEGMENTS[n]:
        off, (w, h) = SEG_BOX[s]
        comps.append(box((w, h, 0.05), "#ffffff", off, False))
    return {"name": "Digit%d" % n, "comment": "A count digit on the top leg cube.", "components": comps}


def limb(name, pos, length, thick, color, children=()):
    return {"name": name, "position": list(pos),
            "components": [{"type": "Shape", "kind": "capsule", "size": [thick, length, thick], "color": color,
                            "offset": [0, -length / 2, 0]}],
            "children": list(children)}


def player():
    skin, shirt, pants = "#ffcc99", "#ff6f61", "#3a4a6b"
    leg_l = limb("ThighL", (-0.18, -0.05, 0), 0.95, 0.26, pants, [limb("ShinL", (0, -0.95, 0), 0.95, 0.22, pants, [
        {"name": "FootL", "position": [0, -0.95, 0], "components": [box((0.26, 0.12, 0.4), "#222222", (0, 0.06, 0.08))]}])])
    leg_r = limb("ThighR", (0.18, -0.05, 0), 0.95, 0.26, pants, [limb("ShinR", (0, -0.95, 0), 0.95, 0.22, pants, [
        {"name": "FootR", "position": [0, -0.95, 0], "components": [box((0.26, 0.12, 0.4), "#222222", (0, 0.06, 0.08))]}])])
    pelvis = {"name": "Pelvis", "position": [0, 1.9, 0], "components": [box((0.5, 0.25, 0.3), pants)], "children": [
        {"name": "Torso", "position": [0, 0.12, 0], "components": [box((0.55, 0.7, 0.32), shirt, (0, 0.35, 0))], "children": [
            {"name": "Head", "position": [0, 0.95, 0], "components": [{"type": "Shape", "kind": "sphere", "size": [0.42, 0.42, 0.42], "color": skin}]},
            limb("ArmL", (-0.36, 0.65, 0), 0.65, 0.16, skin), limb("ArmR", (0.36, 0.65, 0), 0.65, 0.16, skin)]},
        leg_l, leg_r]}
    model = {"name": "PlayerModel", "components": [
        {"type": "Animator", "controller": "Anim/RunnerPlayer"},
        {"type": "LegIK", "pelvis": {"ref": "PlayerHolder/PlayerModel/Pelvis"}, "bodyTarget": {"ref": "PlayerHolder/IKBody"},
         "leftFootTarget": {"ref": "IKLeftLeg"}, "rightFootTarget": {"ref": "IKRightLeg"},
         "left": {"thigh": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighL"}, "shin": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighL/ShinL"},
                  "foot": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighL/ShinL/FootL"}},
         "right": {"thigh": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighR"}, "shin": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighR/ShinR"},
                   "foot": {"ref": "PlayerHolder/PlayerModel/Pelvis/ThighR/ShinR/FootR"}}},
        {"type": "Ragdoll", "parts": [{"ref": "PlayerHolder/PlayerModel/Pelvis"}]}],
        "children": [pelvis]}
    cubes = lambda name, x: {"name": name, "position": [x, 0, 0], "components": [{"type": "PlayerCubeControl"}],
                             "children": [{"name": "LegPos"}]}
    trail = lambda name, x: {"name": name, "position": [x, 0.02, 0],
                             "components": [box((0.45, 0.02, 0.9), [1, 1, 1, 0.5], (0, 0, -0.6), False)]}
    return {"name": "Player", "tag": "Player", "comment": "The runner's figure on two cube stacks; the voyager moves it along the map's route.",
            "components": [
                {"type": "PlayerControl", "playerHolder": {"ref": "PlayerHolder"}, "cubesLeft": {"ref": "CubesL"},
                 "cubesRight": {"ref": "CubesR"}, "trailL": {"ref": "TrailL"}, "trailR": {"ref": "TrailR"},
                 "playerModel": {"ref": "PlayerHolder/PlayerModel"}, "ikBody": {"ref": "PlayerHolder/IKBody"},
                 "ikLeftLeg": {"ref": "IKLeftLeg"}, "ikRightLeg": {"ref": "IKRightLeg"}},
                {"type": "VoyagerBase", "_turnSmoothTime": 0.12}],
            "children": [{"name": "PlayerHolder", "children": [model, {"name": "IKBody", "position": [0, 1.9, 0]}]},
                         cubes("CubesL", -0.26), cubes("CubesR", 0.26),
                         {"name": "IKLeftLeg"}, {"name": "IKRightLeg"}, trail("TrailL", -0.26), trail("TrailR", 0.26)]}


def main():
    write("Anim/RunnerPlayer", {
        "parameters": {"balance": {"type": "float", "value": 0}, "isDance": {"type": "bool", "value": False}},
        "defaultState": "Run",
        "states": [{"name": "Run", "length": 0.6, "loop": True}, {"name": "Dance", "length": 1.0, "loop": True}],
        "transitions": [{"from": "Run", "to": "Dance", "conditions": [{"param": "isDance", "is": True}]}]})
    write("Anim/RunnerChest", {
        "parameters": {"isOpen": {"type": "bool", "value": False}},
        "defaultState": "Closed",
        "states": [{"name": "Closed", "length": 1.0, "loop": True}, {"name": "Open", "length": 0.5, "loop": False}],
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"param": "isOpen", "is": True}]}]})
    write("Prefabs/Runner/Player", player())
    write("Prefabs/Runner/PlayerCube", {"name": "Cube", "tag": "PlayerCube", "comment": "One cube of a leg's stack; its origin is its bottom face.",
                                        "components": [box((0.5, 0.5, 0.5), COL["cube"], (0, 0.25, 0)),
                                                       trigger((0.46, 0.46, 0.46), (0, 0.25, 0)), {"type": "LegCubeTrigger"}]})
    write("Prefabs/Runner/DeadCube", {"name": "DeadCube", "layer": 2, "comment": "A knocked-off cube: tumbles and is removed after a while; rays ignore it.",
                                      "components": [box((0.5, 0.5, 0.5), COL["dead"], (0, 0.25, 0)), solid((0.48, 0.48, 0.48), (0, 0.25, 0)),
                                                     {"type": "PhysicsBody", "drag": 0.2}]})
    for n in range(10):
        write("Prefabs/Runner/Digit%d" % n, digit(n))
    for i, color in enumerate(["#ff9f1c", "#e76f51"]):
        write("Prefabs/Runner/EndRoadWall%d" % i, {"name": "EndRoadWall", "tag": "CubeWall",
                                                    "components": [box((2 * HALF_W, CUBE, 0.5), color, (0, CUBE / 2, 0)),
                                                                   solid((2 * HALF_W, CUBE, 0.5), (0, CUBE / 2, 0))]})
    write("Prefabs/Runner/Map1", build_map("Map1", MAP1, "sprint"))
    write("Prefabs/Runner/Map2", build_map("Map2", MAP2, ("climb", 14)))
    write("Prefabs/Runner/Map3", build_map("Map3", MAP3, "sprint"))
    write("Scenes/StanckGame", {"name": "StanckGame", "objects": [
        {"name": "WorldUIStage",
         "comment": "The world-space UI: the sprint road's signs. The first copy persists.",
         "components": [{"type": "WorldPanel", "scale": 0.025}, {"type": "MartWorldUIStage"}]},
        {"name": "ParkourManager", "components": [{"type": "ParkourManager", "cameraFollow": {"ref": "CameraRig"}}]},
        {"name": "ResourcePool", "components": [{
            "type": "ResourcePool", "playerCube": "Prefabs/Runner/PlayerCube", "deadCube": "Prefabs/Runner/DeadCube",
            "player": "Prefabs/Runner/Player",
            "lstMap": ["Prefabs/Runner/Map1", "Prefabs/Runner/Map2", "Prefabs/Runner/Map3"],
            "lstNum": ["Prefabs/Runner/Digit%d" % n for n in range(10)],
            "lstEndRoadWall": ["Prefabs/Runner/EndRoadWall0", "Prefabs/Runner/EndRoadWall1"]}]},
        {"name": "InputControl", "components": [{"type": "InputControl", "bUseMouse": True}]},
        {"name": "CameraRig", "tag": "MainCamera", "position": [0, 6.5, -8.5], "rotation": [24, 0, 0],
         "components": [{"type": "FollowPlayer", "smoothTime": [0, 0.12, 0]},
                        {"type": "Camera", "fieldOfView": 40, "near": 0.3, "far": 250, "backgroundColor": "#8fd3ff"},
                        {"type": "AudioListener"}]},
        {"name": "Sea", "position": [0, -4, 120], "components": [{"type": "Shape", "kind": "plane", "size": [400, 1, 600], "color": "#5fb8e8"}]},
        {"name": "DeveloperHotkey", "components": [{"type": "DeveloperPanelHotkey"}]}]})


if __name__ == "__main__":
    main()
