"""The contact window: a short note and the button that writes the support mail."""
PACKAGE = "MartScene"

CARD_X, CARD_Y, CARD_W, CARD_H = 80, 400, 560, 500


def button(u, icons):
    return u.button_item("smwmail", "MailButton", 360, 104, [
        u.graph("envelope", 34, 24, 64, 46, fill=u.WHITE, radius=6),
        u.graph("flap", 34, 24, 64, 30, shape="polygon", fill="#FFD6E4F0",
                points=[[0, 0], [64, 0], [32, 30]], pointsSize=[64, 30]),
        u.text("title", 106, 0, 230, 96, "Send mail", size=36, stroke=2, stroke_color="#1A5FB4"),
    ], fill=u.BLUE, edge="#1A5FB4", title="Send mail")


def frame(u, icons):
    c = u.rel("center-center", "middle-middle")
    x, y = CARD_X, CARD_Y
    kids = [
        u.graph("bg", x, y, CARD_W, CARD_H, fill=u.PANEL, radius=36, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}, relations=c),
        u.graph("titleBar", x, y, CARD_W, 110, fill=u.BLUE, radius=36, relations=c),
        u.graph("titleBarFoot", x, y + 70, CARD_W, 40, shape="rect", fill=u.BLUE, relations=c),
        u.text("txtTitle", x, y, CARD_W, 110, "Contact us", size=46, stroke=3, stroke_color="#1A5FB4", relations=c),
        u.inst("btnClose", u.url(PACKAGE, "zclose"), x + CARD_W - 60, y - 14, relations=c),
        u.text("txtNote", x + 40, y + 130, CARD_W - 80, 60, "Sorry to hear that!", size=32, color=u.INK, relations=c),
        u.text("txtNote2", x + 40, y + 190, CARD_W - 80, 50, "Tell us how we can do better.", size=28, color=u.INK,
               bold=False, relations=c),
        u.text("txtNoAddress", x + 40, y + 250, CARD_W - 80, 50, "No support address is set.", size=26,
               color="#FFE53935", bold=False, visible=False, relations=c),
        u.inst("btnContactUs", u.url(PACKAGE, "smwmail"), x + (CARD_W - 360) // 2, y + 330, relations=c),
    ]
    return u.comp("ml392c", "MartContactUsFrame", 720, 1280, kids)


def items(u, icons):
    return {"MailButton": button(u, icons), "MartContactUsFrame": frame(u, icons)}
