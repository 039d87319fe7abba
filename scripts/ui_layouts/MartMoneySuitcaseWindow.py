"""The cash-box window (WATCH_SUITCASE_AD): the suitcase's money in big gold digits and two big
buttons under it, a free video and one diamond. Also the two buttons it uses: the video button
(CommonAdBtn) and the money-or-diamond price button (MartMoneyUnlockBtn, shared with the hire
window)."""

PACKAGE = "MartScene"


def items(u, icons):
    p = PACKAGE
    mid = u.rel("center-center", "middle-middle")
    ad_btn = u.button_item("ml392k", "CommonAdBtn", 250, 112, [
        u.loader("imgVideo", 22, 20, 68, 68, icons["video"]),
        u.text("txtFree", 92, 8, 146, 88, "FREE", size=40, stroke=3, stroke_color=u.GREEN_DARK,
               gears={"display": {"controller": "ctrlAdAvaiable", "pages": ["1"]}}),
        u.text("txtWait", 92, 8, 146, 88, "WAIT", size=34, stroke=2, stroke_color="#607D8B",
               gears={"display": {"controller": "ctrlAdAvaiable", "pages": ["0"]}}),
        u.graph("imgOff", 0, 0, 250, 104, fill="#66FFFFFF", radius=24,
                gears={"display": {"controller": "ctrlAdAvaiable", "pages": ["0"]}}),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"], selected=1)])
    price_btn = u.button_item("sfin55", "MartMoneyUnlockBtn", 250, 112, [
        u.loader("imgCurrency", 24, 22, 64, 64, icons["coin"],
                 gears=u.gear_icon("ctrlCurrencyType", {"money": icons["coin"], "diamond": icons["diamond"]})),
        u.text("txtMoney", 92, 8, 146, 88, "0", size=44, stroke=3, stroke_color="#1F5FBF"),
    ], controllers=[u.ctrl("ctrlCurrencyType", ["money", "diamond"])], fill=u.BLUE, edge="#1F5FBF")
    frame = u.comp("ml392f", "MartMoneySuitcaseFrame", 720, 1280, [
        u.graph("bgCard", 60, 330, 600, 640, fill=u.PANEL, radius=36, lineSize=4, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}, relations=mid),
        u.graph("bgRibbon", 40, 300, 640, 112, fill=u.GOLD, fillBottom=u.GOLD_DARK, radius=30, relations=mid),
        u.text("txtTitle", 40, 300, 640, 112, "CASH BOX", size=56, stroke=4, stroke_color=u.GOLD_DARK, relations=mid),
        u.graph("bgGlow", 230, 430, 260, 260, shape="ellipse", fill="#33FFC83D", relations=mid),
        u.loader("imgCash", 250, 450, 220, 220, icons["cash"], relations=mid),
        u.text("txtAddMoney", 60, 690, 600, 100, "+0", size=84, color=u.GOLD, stroke=5, stroke_color="#8D5A00",
               relations=mid),
        u.inst("btnWatchAd", u.url(p, "ml392k"), 90, 820, relations=mid),
        u.inst("btnDiamondConvert", u.url(p, "sfin55"), 380, 820, relations=mid,
               controllerPages={"ctrlCurrencyType": "diamond"}),
        u.inst("btnClose", u.url(p, "zclose"), 606, 296, relations=mid),
    ])
    return {"CommonAdBtn": ad_btn, "MartMoneyUnlockBtn": price_btn, "MartMoneySuitcaseFrame": frame}
