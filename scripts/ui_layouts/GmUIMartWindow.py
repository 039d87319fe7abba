"""The shop's developer panel: a money field and its add button, in a dark developer card."""
PACKAGE = "MartScene"

CARD_X, CARD_Y, CARD_W, CARD_H = 60, 250, 600, 330


def gm_button(u):
    it = u.button_item("lxce1q", "GMButton", 240, 88, [
        u.graph("imgBg", 0, 0, 240, 80, fill="#FF7E57C2", radius=20, relations=u.rel("width-width")),
        u.text("title", 0, 0, 240, 80, "Add money", size=30, stroke=2, stroke_color="#4527A0"),
    ], fill="#FF7E57C2", edge="#4527A0", title="Add money")
    return it


def frame(u, icons):
    x, y = CARD_X, CARD_Y
    kids = [
        u.graph("bg", x, y, CARD_W, CARD_H, fill="#EE263238", radius=28, lineSize=3, lineColor="#FF7E57C2"),
        u.text("txtTitle", x + 30, y + 16, 400, 60, "Developer", size=34, align="left"),
        u.inst("btnClose", u.url(PACKAGE, "zclose"), x + CARD_W - 86, y + 12),
        u.loader("imgCoin", x + 30, y + 116, 56, 56, icons["coin"]),
        u.graph("txtMoneyBg", x + 100, y + 110, 450, 68, fill="#FFF1F4F8", radius=14),
        {"type": "input", "name": "txtMoney", "x": x + 116, "y": y + 118, "width": 420, "height": 52,
         "prompt": "Amount, e.g. 250 or -100", "maxLength": 11, "fontSize": 30, "color": u.INK},
        u.inst("btnAddMoney", u.url(PACKAGE, "lxce1q"), x + (CARD_W - 240) // 2, y + 214),
    ]
    return u.comp("lxce1p", "GmUIMartFrame", 720, 1280, kids)


def items(u, icons):
    return {"GMButton": gm_button(u), "GmUIMartFrame": frame(u, icons)}
