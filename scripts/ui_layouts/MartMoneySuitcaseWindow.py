"""The cash-box window (WATCH_SUITCASE_AD): the suitcase's money in big gold digits and two big
buttons under it, a free video and one diamond. Its two buttons (CommonAdBtn and the
money-or-diamond MartMoneyUnlockBtn, shared with the hire window) are laid out in CommonAdBtn.py and
MartUnlockCharacterFrame.py."""

PACKAGE = "MartScene"


def items(u, icons):
    p = PACKAGE
    mid = u.rel("center-center", "middle-middle")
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
    return {"MartMoneySuitcaseFrame": frame}
