"""The offer to enter the runner: a good has run out (page 0) or a plain invitation (page 1)."""
PACKAGE = "MartScene"

W, H = 560, 640


def go_button(u):
    return u.button_item("smwgo", "GoRunButton", 320, 104, [
        u.text("title", 0, 0, 320, 96, "Go!", size=44, stroke=3, stroke_color=u.GREEN_DARK),
    ], title="Go!")


def tip(u, icons):
    page0 = {"display": {"controller": "ctrlMsg", "pages": ["0"]}}
    page1 = {"display": {"controller": "ctrlMsg", "pages": ["1"]}}
    kids = [
        u.graph("bg", 0, 0, W, H, fill=u.PANEL, radius=36, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}),
        u.graph("titleBar", 0, 0, W, 110, fill=u.ACCENT, radius=36),
        u.graph("titleBarFoot", 0, 70, W, 40, shape="rect", fill=u.ACCENT),
        u.text("txtTitleLack", 0, 0, W, 110, "Out of stock!", size=44, stroke=3, stroke_color="#C2410C", gears=page0),
        u.text("txtTitleInvite", 0, 0, W, 110, "Ready to run?", size=44, stroke=3, stroke_color="#C2410C", gears=page1),
        u.inst("btnClose", u.url(PACKAGE, "zclose"), W - 60, -14),
        u.graph("iconBg", (W - 180) // 2, 140, 180, 180, shape="ellipse", fill="#FFDCEBFA"),
        u.loader("imgItem", (W - 130) // 2, 165, 130, 130, icons["box"], gears=page0),
        u.loader("imgRunner", (W - 130) // 2, 165, 130, 130, icons["runner"], gears=page1),
        u.text("txtMsg", 40, 340, W - 80, 100, "Win boxes of it in the runner!", size=30, color=u.INK, gears=page0),
        u.text("txtInvite", 40, 340, W - 80, 100, "Win boxes of goods for your shop!", size=30, color=u.INK,
               gears=page1),
        u.inst("btnEnter", u.url(PACKAGE, "smwgo"), (W - 320) // 2, 480),
    ]
    return u.comp("mimtq", "EnterParkourCom", W, H, kids, controllers=[u.ctrl("ctrlMsg", ["0", "1"])])


def frame(u):
    return u.comp("mimtl", "MartAskEnterParkourFrame", 720, 1280, [
        u.inst("comTip", u.url(PACKAGE, "mimtq"), (720 - W) // 2, (1280 - H) // 2,
               relations=u.rel("center-center", "middle-middle")),
    ])


def items(u, icons):
    return {"GoRunButton": go_button(u), "EnterParkourCom": tip(u, icons), "MartAskEnterParkourFrame": frame(u)}
