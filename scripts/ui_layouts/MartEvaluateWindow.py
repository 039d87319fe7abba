"""The rating window: five stars, a hand hinting at them and the rate button."""
PACKAGE = "MartScene"

CARD_X, CARD_Y, CARD_W, CARD_H = 70, 380, 580, 540
STAR = 84
STAR_GAP = 12
STARS_X = 70 + (580 - (5 * STAR + 4 * STAR_GAP)) // 2
STARS_Y = 380 + 230


def button(u):
    return u.button_item("smwevb", "EvaluateButton", 320, 100, [
        u.text("title", 0, 0, 320, 92, "Rate", size=38, stroke=2, stroke_color=u.GREEN_DARK),
    ], title="Rate")


def frame(u, icons):
    c = u.rel("center-center", "middle-middle")
    x, y = CARD_X, CARD_Y
    kids = [
        u.graph("bg", x, y, CARD_W, CARD_H, fill=u.PANEL, radius=36, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}, relations=c),
        u.graph("titleBar", x, y, CARD_W, 110, fill=u.GOLD, radius=36, relations=c),
        u.graph("titleBarFoot", x, y + 70, CARD_W, 40, shape="rect", fill=u.GOLD, relations=c),
        u.text("txtTitle", x, y, CARD_W, 110, "Enjoying the game?", size=42, stroke=3, stroke_color=u.GOLD_DARK,
               relations=c),
        u.text("txtAsk", x + 30, y + 130, CARD_W - 60, 70, "Tap a star to rate us", size=30, color=u.INK, bold=False,
               relations=c),
        u.inst("btnClose", u.url(PACKAGE, "zclose"), x + CARD_W - 60, y - 14, relations=c),
    ]
    for i in range(5):
        sx = STARS_X + i * (STAR + STAR_GAP)
        kids.append(u.image(f"imgStarOff{i + 1}", sx, STARS_Y, STAR, STAR, icons["star_off"], relations=c))
    for i in range(5):
        sx = STARS_X + i * (STAR + STAR_GAP)
        kids.append(u.loader(f"imgStar{i + 1}", sx, STARS_Y, STAR, STAR, icons["star"], relations=c,
                             alpha=1 if i == 0 else 0))
    fx0, fx1 = STARS_X + 20, STARS_X + 4 * (STAR + STAR_GAP) + 20
    fy = STARS_Y + 50
    kids.append(u.image("imgFinger", fx0, fy, 72, 72, icons["finger"], relations=c))
    kids.append(u.inst("btnEvaluate", u.url(PACKAGE, "smwevb"), x + (CARD_W - 320) // 2, y + 400, relations=c,
                       alpha=0.7))
    trans = [
        u.trans("tFinger", [u.key(0, "imgFinger", "xy", [fx1, fy], frm=[fx0, fy], duration=1.2, ease="QuadInOut"),
                            u.key(1.2, "imgFinger", "xy", [fx1, fy], duration=0.3),
                            u.key(1.5, "imgFinger", "xy", [fx0, fy], duration=0.01)]),
        u.trans("tShowBtn", [u.key(0, "btnEvaluate", "alpha", [1], frm=[0.7], duration=0.25)]),
    ]
    return u.comp("ml3927", "MartEvaluateFrame", 720, 1280, kids, transitions=trans)


def items(u, icons):
    return {"EvaluateButton": button(u), "MartEvaluateFrame": frame(u, icons)}
