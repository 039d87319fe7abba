"""The hire window: a card with the helper's head in a glow and three big ways to hire: money, a
video and diamonds. While the balance is short of the price the video moves to the top and the
money button greys out with a note; and the unlock buttons it is built from."""

PACKAGE = "MartScene"

# The buttons stretch: they are authored at the cash box's size and the hire window widens them.
ITEM_W, BTN_W, BTN_H = 250, 400, 112
VIOLET, VIOLET_DARK = "#8E5CE6", "#5E35B1"
GREY, GREY_DARK = "#B8C2CC", "#8E9AA6"


def items(u, icons):
    p = PACKAGE

    # --- money or diamonds: the currency's icon and the price
    money = u.ctrl("ctrlCurrencyType", ["money", "diamond"])
    on_money = {"display": {"controller": "ctrlCurrencyType", "pages": ["money"]}}
    on_diamond = {"display": {"controller": "ctrlCurrencyType", "pages": ["diamond"]}}
    money_btn = u.comp("sfin55", "MartMoneyUnlockBtn", ITEM_W, BTN_H, [
        u.graph("bgShadow", 0, 8, ITEM_W, BTN_H - 8, fill=u.GREEN_DARK, radius=30, gears=on_money, relations=u.rel("size")),
        u.graph("bgFace", 0, 0, ITEM_W, BTN_H - 10, fill=u.GREEN, fillBottom="#37B14D", radius=30, gears=on_money,
                relations=u.rel("width-width")),
        u.graph("bgShadowGem", 0, 8, ITEM_W, BTN_H - 8, fill="#1A5FB4", radius=30, gears=on_diamond,
                relations=u.rel("size")),
        u.graph("bgFaceGem", 0, 0, ITEM_W, BTN_H - 10, fill=u.BLUE, fillBottom="#2277E6", radius=30, gears=on_diamond,
                relations=u.rel("width-width")),
        u.graph("shine", 18, 8, ITEM_W - 36, 26, fill="#33FFFFFF", radius=13, relations=u.rel("width-width")),
        u.graph("iconBg", 22, 14, 74, 74, shape="ellipse", fill="#33FFFFFF"),
        u.loader("imgCurrency", 27, 19, 64, 64, icons["coin"],
                 gears=u.gear_icon("ctrlCurrencyType", {"money": icons["coin"], "diamond": icons["diamond"]})),
        u.text("txtMoney", 104, 0, ITEM_W - 124, BTN_H - 10, "0", size=52, stroke=3, auto="shrink", stroke_color="#66000000",
               relations=u.rel("width-width")),
    ], controllers=[money], kind="button")
    money_btn["button"] = {"mode": "common", "downScale": 0.94}

    # --- the video: bright violet once a video is ready, grey and "loading" until then
    ready = {"display": {"controller": "ctrlAdAvaiable", "pages": ["1"]}}
    wait = {"display": {"controller": "ctrlAdAvaiable", "pages": ["0"]}}
    ad_btn = u.comp("sfin56", "MartAdUnlockBtn", ITEM_W, BTN_H, video_face(u, icons, ITEM_W, BTN_H, ready, wait) + [
        u.text("txtMoney", 104, 0, ITEM_W - 124, BTN_H - 10, "FREE", size=52, stroke=3, stroke_color=VIOLET_DARK, auto="shrink",
               relations=u.rel("width-width"),
               gears=ready),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"], selected=1)], kind="button")
    ad_btn["button"] = {"mode": "common", "downScale": 0.94}

    # --- the frame: money first while it is enough, the video first while it is short
    cx = 360
    top, bottom = 250, 1090
    rows = [640, 792, 944]
    first, second, third = rows
    bx = cx - BTN_W // 2
    rays = []
    import math
    for k in range(24):
        a = math.radians(k * 15)
        r = 170 if k % 2 == 0 else 80
        rays.append([round(170 + r * math.sin(a), 1), round(170 - r * math.cos(a), 1)])
    short = {"display": {"controller": "ctrlAdUnlock", "pages": ["1"]}}
    kids = [
        u.graph("card", 60, top, 600, bottom - top, fill="#FFF8EC", radius=40, lineSize=4, lineColor="#F3D9A8",
                shadow={"offset": [0, 12], "blur": 26, "color": "#59000000"}),
        u.graph("headBand", 60, top, 600, 330, fill="#FFE7C2", radius=40),
        u.graph("ribbonShadow", 140, top - 42, 440, 96, fill="#C4501F", radius=32),
        u.graph("ribbon", 140, top - 48, 440, 94, fill=u.ACCENT, radius=32, fillBottom="#F2672F"),
        u.text("txtHeader", 140, top - 48, 440, 90, "NEW HELPER", size=50, stroke=3, stroke_color="#C4501F"),
        u.graph("imgRays", cx - 170, top + 40, 340, 340, shape="polygon", fill="#66FFFFFF", points=rays,
                pointsSize=[340, 340], pivot=[0.5, 0.5]),
        u.graph("headGlow", cx - 118, top + 92, 236, 236, shape="ellipse", fill="#80FFFFFF"),
        u.inst("frmHeadIcon", u.url(p, "mimtg"), cx - 105, top + 105, scale=[1.4, 1.4]),
        u.text("txtHint", 90, top + 335, 540, 48, "Hire a helper to serve your shop!", size=30, color="#6D4C41"),
        u.graph("lineL", 110, 770, 170, 4, fill="#E6CFA8", radius=2),
        u.text("txtOr", cx - 60, 752, 120, 40, "or", size=28, color="#A1887F"),
        u.graph("lineR", 440, 770, 170, 4, fill="#E6CFA8", radius=2),
        u.inst("btnMoneyUnlock", u.url(p, "sfin55"), bx, first, width=BTN_W, height=BTN_H,
               gears={"xy": {"controller": "ctrlAdUnlock", "values": {"0": [bx, first], "1": [bx, third]}}}),
        u.inst("btnAdUnlock", u.url(p, "sfin56"), bx, second, width=BTN_W, height=BTN_H,
               gears={"xy": {"controller": "ctrlAdUnlock", "values": {"0": [bx, second], "1": [bx, first]}}}),
        u.inst("btnDiamondUnlock", u.url(p, "sfin55"), bx, third, width=BTN_W, height=BTN_H,
               controllerPages={"ctrlCurrencyType": "diamond"},
               gears={"xy": {"controller": "ctrlAdUnlock", "values": {"0": [bx, third], "1": [bx, second]}}}),
        # Short of money: the money button is dimmed with a note over it (taps still reach it).
        u.graph("imgShort", bx, third, BTN_W, BTN_H, fill="#A6FFF8EC", radius=30, touchable=False, gears=short),
        u.graph("tagShort", bx + BTN_W - 190, third - 20, 210, 44, fill="#E53935", radius=22, touchable=False,
                gears=short),
        u.text("txtShort", bx + BTN_W - 190, third - 20, 210, 44, "Not enough", size=26, touchable=False,
               gears=short),
        u.inst("btnClose", u.url(p, "zclose"), 604, top - 26),
    ]
    frame = u.comp("sfin53", "MartUnlockCharacterFrame", 720, 1280, kids,
                   controllers=[u.ctrl("ctrlAdUnlock", ["0", "1"])],
                   transitions=[u.trans("tlRays", [u.key(0, "imgRays", "rotation", [360], frm=[0], duration=14,
                                                          ease="Linear")], auto=True, times=-1)])
    return {"MartMoneyUnlockBtn": money_btn, "MartAdUnlockBtn": ad_btn, "MartUnlockCharacterFrame": frame}


def video_face(u, icons, w, h, ready, wait):
    """A video button's face: violet with the video sign when ready, grey with a waiting clock and
    "Loading..." until a video has loaded."""
    return [
        u.graph("bgShadow", 0, 8, w, h - 8, fill=VIOLET_DARK, radius=30, gears=ready, relations=u.rel("size")),
        u.graph("bgFace", 0, 0, w, h - 10, fill=VIOLET, fillBottom="#7A45D8", radius=30, gears=ready,
                relations=u.rel("width-width")),
        u.graph("bgShadowOff", 0, 8, w, h - 8, fill=GREY_DARK, radius=30, gears=wait, relations=u.rel("size")),
        u.graph("bgFaceOff", 0, 0, w, h - 10, fill=GREY, radius=30, gears=wait, relations=u.rel("width-width")),
        u.graph("shine", 18, 8, w - 36, 26, fill="#33FFFFFF", radius=13, gears=ready, relations=u.rel("width-width")),
        u.graph("iconBg", 22, (h - 10) // 2 - 37, 74, 74, shape="ellipse", fill=u.WHITE, gears=ready),
        u.graph("iconBgOff", 22, (h - 10) // 2 - 37, 74, 74, shape="ellipse", fill="#33FFFFFF", gears=wait),
        u.loader("imgVideo", 27, (h - 10) // 2 - 32, 64, 64, icons["video"], gears=ready),
        u.graph("clockFace", 31, (h - 10) // 2 - 28, 56, 56, shape="ellipse", fill="#ECEFF1", lineSize=5,
                lineColor="#78909C", gears=wait),
        u.graph("clockHand", 57, (h - 10) // 2 - 18, 5, 22, fill="#546E7A", radius=2, gears=wait),
        u.graph("clockHand2", 57, (h - 10) // 2 - 1, 18, 5, fill="#546E7A", radius=2, gears=wait),
        u.text("txtWait", 104, 0, w - 124, h - 10, "Loading...", size=38, color="#5B6B78", auto="shrink",
               gears=wait, relations=u.rel("width-width")),
    ]
