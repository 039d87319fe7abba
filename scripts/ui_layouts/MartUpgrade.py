"""The upgrade window: a card with a list of upgrade rows, each row a picture, a title and one or two
attribute slots with a money or video button; and the world popup with the old and new value."""

PACKAGE = "MartScene"

SHELF_GOODS = ["tomato", "egg", "meat", "orange", "flour", "chicken"]
GOOD_TITLES = ["Tomato", "Egg", "Steak", "Orange", "Flour", "Chicken"]
TABLE_GOODS = ["canned_tomato", "fried_egg", "fried_steak", "orange_juice", "bread", "fried_chicken"]
TABLE_TITLES = ["Canned tomato", "Fried egg", "Fried steak", "Orange juice", "Bread", "Fried chicken"]


def row_pages():
    """(title, icon name) for each page of ctrlType, in page order."""
    pages = [("You", "staff"), ("Employee 1", "employee1"), ("Porter 1", "porter1"), ("Employee 2", "employee2"),
             ("Employee 3", "employee3"), ("Porter 2", "porter2")]
    pages += [(f"{t} shelf", g) for t, g in zip(GOOD_TITLES, SHELF_GOODS)]
    pages += [(f"{t} price", g) for t, g in zip(GOOD_TITLES, SHELF_GOODS)]
    pages += [(f"{t} table", g) for t, g in zip(TABLE_TITLES, TABLE_GOODS)]
    pages += [("Checkout", "computer"), ("Employee 4", "employee4"),
              ("Lettuce shelf", "lettuce"), ("Lettuce price", "lettuce"), ("Salad table", "salad"),
              ("Milk shelf", "milk"), ("Milk price", "milk"), ("Cake table", "cake"),
              ("Spaghetti shelf", "spaghetti"), ("Spaghetti price", "spaghetti"), ("Pasta table", "cooked_spaghetti")]
    return pages


ATTR_ICONS = ["box", "runner", "coin", "arrow_up", "upgrade_shelf"]


def items(u, icons):
    p = PACKAGE
    pages = row_pages()
    names = [str(i) for i in range(len(pages))]

    attr_icon = u.comp("pif76r", "MartUpgradeAttrIcon", 52, 52, [
        u.graph("bg", 0, 0, 52, 52, shape="ellipse", fill="#FFF3E0", lineSize=2, lineColor="#FFCC80"),
        u.loader("icon", 6, 6, 40, 40, icons["box"],
                 gears=u.gear_icon("crtlIcon", {str(i): icons[n] for i, n in enumerate(ATTR_ICONS)})),
    ], controllers=[u.ctrl("crtlIcon", [str(i) for i in range(5)])])

    money_btn = u.comp("jah840", "MartMoneyUpgradeBtn", 216, 70, [
        u.graph("bgShadow", 0, 6, 216, 64, fill=u.GREEN_DARK, radius=22,
                gears={"display": {"controller": "ctrlActive", "pages": ["1"]}}),
        u.graph("bgFace", 0, 0, 216, 62, fill=u.GREEN, radius=22, fillBottom="#37B14D",
                gears={"display": {"controller": "ctrlActive", "pages": ["1"]}}),
        u.graph("bgShadowOff", 0, 6, 216, 64, fill="#8E9AA6", radius=22,
                gears={"display": {"controller": "ctrlActive", "pages": ["0"]}}),
        u.graph("bgFaceOff", 0, 0, 216, 62, fill="#B8C2CC", radius=22,
                gears={"display": {"controller": "ctrlActive", "pages": ["0"]}}),
        u.loader("imgCoin", 14, 9, 44, 44, icons["coin"]),
        u.text("txtCnt", 62, 2, 146, 58, "0", size=34, stroke=2, stroke_color=u.INK),
    ], controllers=[u.ctrl("ctrlActive", ["0", "1"])], kind="button")
    money_btn["button"] = {"mode": "common", "downScale": 0.94}

    ad_btn = u.comp("jah841", "MartAdUpgradeBtn", 216, 70, [
        u.graph("bgShadow", 0, 6, 216, 64, fill="#5E35B1", radius=22),
        u.graph("bgFace", 0, 0, 216, 62, fill="#8E5CE6", radius=22, fillBottom="#7A45D8"),
        u.loader("imgVideo", 14, 9, 44, 44, icons["video"]),
        u.text("title", 62, 2, 146, 58, "FREE", size=34, stroke=2, stroke_color="#4527A0"),
        u.graph("imgWait", 0, 0, 216, 70, fill="#99FFFFFF", radius=22,
                gears={"display": {"controller": "ctrlAdAvaiable", "pages": ["0"]}}),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"])], kind="button")
    ad_btn["button"] = {"mode": "common", "downScale": 0.94}

    attr = u.comp("jah83z", "MartUpgradeAttrCom", 232, 148, [
        u.graph("bg", 0, 0, 232, 148, fill="#F4F7FB", radius=20, lineSize=2, lineColor="#E0E6EE"),
        u.inst("frmAttrIcon", u.url(p, "pif76r"), 10, 10),
        u.text("txtAttr", 68, 10, 156, 52, "Lv.{Level=1}", size=32, color=u.INK, align="left", vars=True),
        u.inst("btnBuy", u.url(p, "jah840"), 8, 70, gears={"display": {"controller": "ctrlBuyType", "pages": ["0"]}}),
        u.inst("btnAd", u.url(p, "jah841"), 8, 70, gears={"display": {"controller": "ctrlBuyType", "pages": ["1"]}}),
    ], controllers=[u.ctrl("ctrlBuyType", ["0", "1"])])

    com = u.comp("jah83w", "MartCharacterUpgradeCom", 620, 216, [
        u.card(620, 216, radius=26),
        u.graph("picBg", 16, 56, 100, 100, shape="ellipse", fill="#E8F1FF", lineSize=3, lineColor="#BBD3F7"),
        u.loader("imgPicture", 26, 66, 80, 80, icons["staff"],
                 gears=u.gear_icon("ctrlType", {n: icons[pages[i][1]] for i, n in enumerate(names)})),
        u.text("txtTitle", 128, 8, 476, 48, pages[0][0], size=32, color=u.INK, align="left",
               gears={"text": {"controller": "ctrlType", "values": {n: pages[i][0] for i, n in enumerate(names)}}}),
        u.inst("comAttrStack", u.url(p, "jah83z"), 128, 58),
        u.inst("comAttrSpeed", u.url(p, "jah83z"), 372, 58),
    ], controllers=[u.ctrl("ctrlType", names)])

    item = u.comp("jah83v", "MartUpgradeListItem", 620, 216, [u.inst("comUpgrade", u.url(p, "jah83w"), 0, 0)])

    frame = u.comp("jah83u", "MartUpgradeFrame", 720, 1280, [
        u.graph("card", 30, 170, 660, 1000, fill="#FFF8EC", radius=36, lineSize=4, lineColor="#F3D9A8",
                shadow={"offset": [0, 10], "blur": 24, "color": "#50000000"}),
        u.graph("ribbon", 150, 130, 420, 92, fill=u.ACCENT, radius=30,
                shadow={"offset": [0, 6], "blur": 10, "color": "#40000000"}),
        u.text("txtHeader", 150, 130, 420, 86, "UPGRADES", size=50, stroke=3, stroke_color="#C4501F"),
        {"type": "list", "name": "lstUpgrade", "x": 50, "y": 250, "width": 620, "height": 890, "layout": "column",
         "lineGap": 14, "clip": True, "defaultItem": u.url(p, "jah83v"), "numItems": 0},
        u.inst("btnClose", u.url(p, "zclose"), 620, 146),
    ], pivot=[0.5, 0.5])

    popup = u.comp("pif76v", "MartUpgradeAttrChangeFrame", 330, 96, [
        u.graph("bg", 0, 0, 330, 96, fill="#E6263238", radius=48, lineSize=3, lineColor="#FFFFFF"),
        u.inst("frmAttrIcon", u.url(p, "pif76r"), 18, 22),
        u.text("txtOldAttr", 76, 8, 90, 80, "0", size=40, color="#CFD8DC"),
        u.loader("imgArrow", 168, 26, 40, 44, icons["arrow_up"], rotation=90, pivot=[0.5, 0.5]),
        u.text("txtNewAttr", 214, 8, 100, 80, "0", size=46, color="#7CFF8A", stroke=3, stroke_color="#1B5E20",
               pivot=[0.5, 0.5]),
    ], pivot=[0.5, 1.0], anchor=True)

    return {x["name"]: x for x in [attr_icon, money_btn, ad_btn, attr, com, item, frame, popup]}
