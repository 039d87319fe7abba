"""The runner's result window: a dimmed screen with the result ribbon, a reward box that opens and
throws the won goods into up to nine slots, the multiplier wheel, the doubling video button and the
continue button."""
import math

PACKAGE = "Main"

W = 720
BOX_W, BOX_H = 660, 520
SLOT_W, SLOT_H = 200, 220
SLOT_SCALE = 0.6
BOX_TOP = 300  # the box's top edge in BoxItemCom


def slot_centres(n):
    """Centres of n slots (1..9) in BoxItemCom: one row up to five, else two rows above the box."""
    step = 136
    cx = BOX_W / 2

    def row(count, y):
        return [(round(cx + (i - (count - 1) / 2) * step), y) for i in range(count)]

    if n <= 5:
        return row(n, 170)
    top = (n + 1) // 2
    return row(top, 100) + row(n - top, 235)


def sector(cx, cy, r, a0, a1, steps=10):
    """A pie slice of the wheel from a0 to a1 degrees off the vertical (negative: left)."""
    pts = [[cx, cy]]
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        pts.append([round(cx + r * math.sin(a), 1), round(cy - r * math.cos(a), 1)])
    return pts


def items(u, icons):
    p = PACKAGE
    gold = "#FFC83D"

    # --- one reward slot: a card with the good and its count; its centre is its position
    slot = u.comp("mimt16", "MartRewardCom", SLOT_W, SLOT_H, [
        u.graph("shadow", 6, 12, SLOT_W - 12, SLOT_H - 12, fill="#40000000", radius=34),
        u.graph("bg", 0, 0, SLOT_W, SLOT_H - 8, fill=u.WHITE, radius=34, lineSize=5, lineColor=gold),
        u.graph("shine", 20, 16, SLOT_W - 40, 70, fill="#FFF6E3", radius=26),
        u.loader("imgItem", 35, 14, 130, 130, icons["box"]),
        u.text("txtCnt", 0, 142, SLOT_W, 62, "x0", size=52, color=u.INK),
    ], pivot=[0.5, 0.5], anchor=True)

    # --- the box and the slots above it; ctrlItemPos picks the arrangement for 1..9 rewards
    cx = BOX_W // 2
    ray_pts = []
    for k in range(24):
        a = math.radians(k * 15)
        r = 300 if k % 2 == 0 else 120
        ray_pts.append([round(300 + r * math.sin(a), 1), round(300 - r * math.cos(a), 1)])
    show_box = {"display": {"controller": "ctrlHideBox", "pages": ["show"]}}
    kids = [
        u.graph("imgRays", cx - 300, BOX_TOP + 90 - 300, 600, 600, shape="polygon", fill="#33FFE082",
                points=ray_pts, pointsSize=[600, 600], pivot=[0.5, 0.5], alpha=0, gears=show_box),
        u.graph("imgGlow", cx - 190, BOX_TOP - 100, 380, 380, shape="ellipse", fill="#59FFD54F", alpha=0,
                pivot=[0.5, 0.5], gears=show_box),
        u.graph("boxShadow", cx - 150, BOX_TOP + 200, 300, 36, shape="ellipse", fill="#55000000", gears=show_box),
        u.graph("boxBody", cx - 130, BOX_TOP + 50, 260, 170, fill="#C98B4E", radius=18, lineSize=5,
                lineColor="#8A5A2B", pivot=[0.5, 1.0], gears=show_box),
        u.graph("boxBand", cx - 24, BOX_TOP + 50, 48, 170, shape="rect", fill="#E53935", pivot=[0.5, 1.0],
                gears=show_box),
        u.graph("boxLid", cx - 145, BOX_TOP, 290, 66, fill="#D99A5B", radius=14, lineSize=5, lineColor="#8A5A2B",
                pivot=[0.0, 1.0], gears=show_box),
        # The band turns about the lid's hinge, so the two open as one.
        u.graph("lidBand", cx - 26, BOX_TOP, 52, 66, shape="rect", fill="#EF5350", pivot=[-119 / 52, 1.0],
                gears=show_box),
        u.graph("imgStartPoint", cx - 10, BOX_TOP + 30, 20, 20, shape="ellipse", fill="#00000000"),
    ]
    for i in range(9):
        xy = {str(n - 1): list(slot_centres(n)[i]) for n in range(i + 1, 10)}
        first = xy[str(i)]
        kids.append(u.inst(f"comItem{i}", u.url(p, "mimt16"), first[0], first[1], scale=[SLOT_SCALE, SLOT_SCALE],
                           gears={"xy": {"controller": "ctrlItemPos", "values": xy}}))
    open_box = [
        {"time": 0, "type": "hook", "label": "tl_start", "target": ""},
        u.key(0, "boxBody", "scale", [1.12, 0.86], frm=[1, 1], duration=0.15, ease="QuadOut"),
        u.key(0.15, "boxBody", "scale", [1, 1], frm=[1.12, 0.86], duration=0.2, ease="BackOut"),
        u.key(0, "boxBand", "scale", [1.12, 0.86], frm=[1, 1], duration=0.15, ease="QuadOut"),
        u.key(0.15, "boxBand", "scale", [1, 1], frm=[1.12, 0.86], duration=0.2, ease="BackOut"),
        u.key(0.2, "boxLid", "rotation", [-38], frm=[0], duration=0.25, ease="BackOut"),
        u.key(0.2, "lidBand", "rotation", [-38], frm=[0], duration=0.25, ease="BackOut"),
        u.key(0.2, "boxLid", "xy", [cx - 175, BOX_TOP - 40], frm=[cx - 145, BOX_TOP], duration=0.25, ease="QuadOut"),
        u.key(0.2, "lidBand", "xy", [cx - 56, BOX_TOP - 40], frm=[cx - 26, BOX_TOP], duration=0.25, ease="QuadOut"),
        u.key(0.25, "imgGlow", "scale", [1.25, 1.25], frm=[0.3, 0.3], duration=0.35, ease="BackOut"),
        u.key(0.25, "imgGlow", "alpha", [1], frm=[0], duration=0.25),
        {"time": 0.45, "type": "hook", "label": "fly_item_start", "target": ""},
        u.key(0.45, "imgRays", "alpha", [1], frm=[0], duration=0.3),
    ]
    flash = [u.key(0, "imgGlow", "alpha", [0.55], frm=[1], duration=0.8, ease="QuadInOut"),
             u.key(0.8, "imgGlow", "alpha", [1], frm=[0.55], duration=0.8, ease="QuadInOut")]
    rays = [u.key(0, "imgRays", "rotation", [360], frm=[0], duration=12, ease="Linear")]
    # The glow pulses once the box is open.
    tl_flash = u.trans("tlFlash", flash, auto=True, times=-1)
    tl_flash["autoPlayDelay"] = 1.0
    box = u.comp("mimt19", "BoxItemCom", BOX_W, BOX_H, kids,
                 controllers=[u.ctrl("ctrlItemPos", [str(i) for i in range(9)]), u.ctrl("ctrlHideBox", ["show", "hide"])],
                 transitions=[u.trans("tlOpenBox", open_box), tl_flash, u.trans("tlRays", rays, auto=True, times=-1)])

    # --- the multiplier wheel: three sectors each side of the middle, the pointer swings on its foot
    ww, wh = 380, 200
    wr, wcx, wcy = 170, 190, 185
    bounds = [0, 29.8, 60.5, 90]
    colours = ["#FFC83D", "#FF9F43", "#FF6B6B"]
    wheel_kids = [u.graph("rim", 0, 0, ww, wh, shape="polygon", fill="#FF263238",
                          points=sector(wcx, wcy, wr + 10, -90, 90, steps=36), pointsSize=[ww, wh])]
    for side in (-1, 1):
        for k in range(3):
            a0, a1 = side * bounds[k], side * bounds[k + 1]
            wheel_kids.append(u.graph(f"sector{'L' if side < 0 else 'R'}{k}", 0, 0, ww, wh, shape="polygon",
                                      fill=colours[k], points=sector(wcx, wcy, wr, a0, a1), pointsSize=[ww, wh],
                                      lineSize=3, lineColor="#FFFFFF"))
    wheel_kids += [
        u.text("txtMulti", wcx - 70, 4, 140, 58, "x2", size=46, color=u.WHITE, stroke=4, stroke_color="#B26A00"),
        u.image("imgPointer", wcx - 9, wcy - 118, 18, 118, u.url(p, "zbar"), color="#FF263238", pivot=[0.5, 1.0]),
        u.graph("hub", wcx - 22, wcy - 22, 44, 44, shape="ellipse", fill=u.WHITE, lineSize=6, lineColor="#263238"),
    ]
    wheel = u.comp("la5h1b", "SettleWheelCom", ww, wh, wheel_kids,
                   transitions=[u.trans("tlRollPointer", [
                       u.key(0, "imgPointer", "rotation", [90], frm=[-90], duration=1.0, ease="QuadInOut"),
                       u.key(1.0, "imgPointer", "rotation", [-90], frm=[90], duration=1.0, ease="QuadInOut")])])

    # --- the doubling video button: dimmed with a spinner text while no video is ready
    ad_ready = {"display": {"controller": "ctrlAdAvaiable", "pages": ["ready"]}}
    ad_wait = {"display": {"controller": "ctrlAdAvaiable", "pages": ["loading"]}}
    ad_btn = u.button_item("lxce1k", "SettleAdButton2", 460, 132, [
        u.loader("imgVideo", 26, 22, 80, 80, icons["video"]),
        u.loader("imgBox", 120, 26, 70, 70, icons["box"]),
        u.text("txtCnt", 192, 10, 170, 60, "x0", size=52, align="left", stroke=3, stroke_color=u.GREEN_DARK),
        u.text("txtClaim", 192, 66, 250, 44, "CLAIM", size=32, align="left", stroke=2, stroke_color=u.GREEN_DARK,
               gears=ad_ready),
        u.text("txtWait", 192, 66, 250, 44, "Video loading...", size=26, align="left", color="#E8F5E9",
               gears=ad_wait),
        u.graph("imgDim", 0, 0, 460, 124, fill="#66263238", radius=24, touchable=False, gears=ad_wait),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["loading", "ready"], selected=1)], fill=u.GREEN, edge=u.GREEN_DARK,
        fill_bottom="#2FB24B")

    # --- continue: with the box count from the third map on
    show_cnt = {"display": {"controller": "ctrlShowBoxCnt", "pages": ["show"]}}
    go_btn = u.button_item("la5h1f", "SettleAdButton", 400, 100, [
        u.text("txtOK", 0, 0, 400, 92, "CONTINUE", size=40, stroke=3, stroke_color="#1565C0",
               gears={"xy": {"controller": "ctrlShowBoxCnt", "values": {"hide": [0, 0], "show": [-70, 0]}}}),
        u.loader("imgBox", 250, 16, 58, 58, icons["box"], gears=show_cnt),
        u.text("txtCnt", 306, 0, 90, 92, "x0", size=36, align="left", stroke=2, stroke_color="#1565C0",
               gears=show_cnt),
    ], controllers=[u.ctrl("ctrlShowBoxCnt", ["hide", "show"])], fill=u.BLUE, edge="#1A5FB4",
        fill_bottom="#2277E6")

    # --- the frame
    won = {"display": {"controller": "ctrlResult", "pages": ["won"]}}
    lost = {"display": {"controller": "ctrlResult", "pages": ["lost"]}}
    centre = u.rel("center-center", "middle-middle")
    stars = []
    for k, (dx, dy, s) in enumerate([(-120, 26, 78), (0, 0, 100), (120, 26, 78)]):
        stars.append(u.loader(f"imgStar{k}", W // 2 + dx - s // 2, 36 + dy, s, s, icons["star"], gears=won,
                              relations=centre))
    frame_kids = [
        u.graph("bgDim", 0, 0, W, 1280, shape="rect", fill="#CC0E1621", relations=u.rel("size")),
    ] + stars + [
        u.graph("ribbonWon", 100, 132, 520, 96, fill="#FFB300", radius=30, lineSize=5, lineColor="#B26A00",
                shadow={"offset": [0, 6], "blur": 12, "color": "#50000000"}, gears=won, relations=centre),
        u.text("txtWon", 100, 132, 520, 90, "LEVEL COMPLETE!", size=48, stroke=4, stroke_color="#B26A00",
               gears=won, relations=centre),
        u.graph("ribbonLost", 100, 132, 520, 96, fill="#78909C", radius=30, lineSize=5, lineColor="#455A64",
                gears=lost, relations=centre),
        u.text("txtLost", 100, 132, 520, 90, "LEVEL FAILED", size=48, stroke=4, stroke_color="#455A64",
               gears=lost, relations=centre),
        u.text("txtLostHint", 60, 240, 600, 60, "Out of cubes - try the road again!", size=32, gears=lost,
               relations=centre),
        u.text("txtGoods", 60, 236, 600, 44, "Fresh stock for your shop", size=30, color="#FFE082", bold=False,
               gears=won, relations=centre),
        u.inst("comBoxItem", u.url(p, "mimt19"), (W - BOX_W) // 2, 262, relations=centre),
        u.inst("comWheel", u.url(p, "la5h1b"), (W - ww) // 2, 790, relations=centre),
        u.inst("btnAdMulti", u.url(p, "lxce1k"), (W - 460) // 2, 1010, relations=centre),
        u.inst("btnEnterIdle", u.url(p, "la5h1f"), (W - 400) // 2, 1158, relations=centre),
    ]
    frame = u.comp("xzaim", "GameFinishFrame", W, 1280, frame_kids,
                   controllers=[u.ctrl("ctrlResult", ["lost", "won"], selected=1)])
    return {"MartRewardCom": slot, "BoxItemCom": box, "SettleWheelCom": wheel, "SettleAdButton2": ad_btn,
            "SettleAdButton": go_btn, "GameFinishFrame": frame}
