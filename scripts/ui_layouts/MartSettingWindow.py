"""The settings window: a card with the vibration and music rows and a rate button."""
PACKAGE = "MartScene"

CARD_X, CARD_Y, CARD_W, CARD_H = 80, 350, 560, 600


def centred(u):
    return u.rel("center-center", "middle-middle")


def switch(u):
    # page 0: on (green, knob right), page 1: off (grey, knob left)
    return u.comp("ml3921", "CommonSwitch", 140, 64, [
        u.graph("track", 0, 0, 140, 64, fill=u.GREEN, radius=32,
                gears={"color": {"controller": "ctrlState", "values": {"0": u.GREEN, "1": "#FFB0BEC5"}}}),
        u.text("txtOn", 6, 0, 76, 64, "ON", size=21, gears={"display": {"controller": "ctrlState", "pages": ["0"]}}),
        u.text("txtOff", 58, 0, 76, 64, "OFF", size=21, gears={"display": {"controller": "ctrlState", "pages": ["1"]}}),
        u.graph("knob", 82, 6, 52, 52, shape="ellipse", fill=u.WHITE,
                shadow={"offset": [0, 3], "blur": 6, "color": "#40000000"},
                gears={"xy": {"controller": "ctrlState", "values": {"0": [82, 6], "1": [6, 6]}}}),
    ], controllers=[u.ctrl("ctrlState", ["0", "1"])])


def row(u, icons):
    return u.comp("ml3920", "CommonSettingBtn2", 460, 112, [
        u.graph("bg", 0, 0, 460, 112, fill="#FFF1F4F8", radius=24, relations=u.rel("size")),
        u.graph("iconBg", 16, 16, 80, 80, shape="ellipse", fill=u.WHITE),
        u.loader("imgIcon", 26, 26, 60, 60, icons["vibrate"],
                 gears={"icon": {"controller": "ctrlIcon", "values": {"vibrate": icons["vibrate"], "music": icons["music"]}}}),
        u.text("title", 112, 0, 200, 112, "Vibration", size=32, color=u.INK, align="left",
               gears={"display": {"controller": "ctrlIcon", "pages": ["vibrate"]}}),
        u.text("titleMusic", 112, 0, 200, 112, "Music", size=32, color=u.INK, align="left",
               gears={"display": {"controller": "ctrlIcon", "pages": ["music"]}}),
        u.inst("btnSwitch", u.url(PACKAGE, "ml3921"), 302, 24),
    ], controllers=[u.ctrl("ctrlIcon", ["vibrate", "music"])])


def rate_button(u, icons):
    return u.button_item("smwrate", "RateButton", 360, 104, [
        u.loader("imgStar", 30, 18, 64, 64, icons["star"]),
        u.text("title", 100, 0, 230, 96, "Rate us", size=36, stroke=2, stroke_color=u.GOLD_DARK),
    ], fill=u.GOLD, edge=u.GOLD_DARK, title="Rate us")


def frame(u, icons):
    c = centred(u)
    x, y = CARD_X, CARD_Y
    kids = [
        u.graph("bg", x, y, CARD_W, CARD_H, fill=u.PANEL, radius=36, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}, relations=c),
        u.graph("titleBar", x, y, CARD_W, 110, fill=u.BLUE, radius=36, relations=c),
        u.graph("titleBarFoot", x, y + 70, CARD_W, 40, shape="rect", fill=u.BLUE, relations=c),
        u.text("txtTitle", x, y, CARD_W, 110, "Settings", size=46, stroke=3, stroke_color="#1A5FB4", relations=c),
        u.inst("btnClose", u.url(PACKAGE, "zclose"), x + CARD_W - 60, y - 14, relations=c),
        u.inst("comShake", u.url(PACKAGE, "ml3920"), x + 50, y + 150, relations=c,
               controllerPages={"ctrlIcon": "vibrate"}),
        u.inst("comMusic", u.url(PACKAGE, "ml3920"), x + 50, y + 290, relations=c,
               controllerPages={"ctrlIcon": "music"}),
        u.inst("btnEvalueate", u.url(PACKAGE, "smwrate"), x + 100, y + 450, relations=c),
    ]
    return u.comp("ml391t", "MartSettingFrame", 720, 1280, kids)


def items(u, icons):
    return {"CommonSwitch": switch(u), "CommonSettingBtn2": row(u, icons), "RateButton": rate_button(u, icons),
            "MartSettingFrame": frame(u, icons)}
