"""The diamond exchange (MART_CONVERT_MONEY): a card with the diamond balance and three offer rows,
each a pile of money with its amount and a diamond price button. A row the balance cannot pay is
greyed (ctrlAfford page 0)."""

PACKAGE = "MartScene"


def items(u, icons):
    p = PACKAGE
    row = u.comp("cvm01i", "MartConvertMoneyItem", 560, 150, [
        u.graph("bg", 0, 0, 560, 150, fill="#FFF4F7FB", radius=24, lineSize=3, lineColor=u.PANEL_EDGE,
                relations=u.rel("size")),
        u.loader("imgCash", 18, 19, 112, 112, icons["cash"]),
        u.text("txtMoney", 140, 25, 150, 100, "+0", size=46, color=u.GOLD, stroke=3, stroke_color="#8D5A00",
               align="left"),
        u.inst("btnConvert", u.url(p, "sfin55"), 292, 19, controllerPages={"ctrlCurrencyType": "diamond"}),
        u.graph("imgShort", 0, 0, 560, 150, fill="#73FFFFFF", radius=24, touchable=False,
                gears={"display": {"controller": "ctrlAfford", "pages": ["0"]}}),
    ], controllers=[u.ctrl("ctrlAfford", ["0", "1"], selected=1)])
    frame = u.comp("cvm01f", "MartConvertMoneyFrame", 620, 760, [
        u.card(620, 760),
        u.graph("bgRibbon", -10, -20, 640, 110, fill=u.BLUE, fillBottom="#1F5FBF", radius=30),
        u.text("txtTitle", -10, -20, 640, 110, "EXCHANGE", size=52, stroke=4, stroke_color="#1F5FBF"),
        u.graph("bgBalance", 200, 110, 220, 70, fill=u.DARK, radius=35),
        u.loader("imgDiamond", 212, 116, 58, 58, icons["diamond"]),
        u.text("txtDiamondCnt", 276, 110, 136, 70, "0", size=40, align="left"),
        u.inst("comOffer0", u.url(p, "cvm01i"), 30, 210),
        u.inst("comOffer1", u.url(p, "cvm01i"), 30, 390),
        u.inst("comOffer2", u.url(p, "cvm01i"), 30, 570),
        u.inst("btnClose", u.url(p, "zclose"), 560, -32),
    ])
    return {"MartConvertMoneyItem": row, "MartConvertMoneyFrame": frame}
