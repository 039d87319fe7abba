"""The conversion window: a card of three offers over the shop (by hand, for a video, for diamonds),
then, while converting by hand, the table fills the screen with a progress bar on top, the gesture
area below it and two small offers to finish the rest at once."""

PACKAGE = "MartScene"

GOODS_BY_ID = ["tomato", "egg", "meat", "canned_tomato", "fried_egg", "fried_steak", "orange", "flour", "chicken",
               "orange_juice", "bread", "fried_chicken", "lettuce", "salad", "milk", "cake", "spaghetti",
               "cooked_spaghetti"]


def items(u, icons):
    p = PACKAGE
    item_pages = [str(i) for i in range(1, 19)]
    item_icons = {str(i + 1): icons[g] for i, g in enumerate(GOODS_BY_ID)}

    def show_on(ctrl_name, *pages):
        return {"display": {"controller": ctrl_name, "pages": list(pages)}}

    # --- product icons: one, or a little pile of three
    one = u.comp("ogoo8d", "ConvertItem1ItemIcon", 64, 64, [
        u.loader("imgItemIcon", 0, 0, 64, 64, icons["canned_tomato"], gears=u.gear_icon("ctrlItemId", item_icons)),
    ], controllers=[u.ctrl("ctrlItemId", item_pages, 3)])
    three = u.comp("ogoo8e", "ConvertItem3ItemsIcon", 120, 96, [
        u.loader("imgBack1", 0, 22, 64, 64, icons["canned_tomato"], gears=u.gear_icon("ctrlItemId", item_icons)),
        u.loader("imgBack2", 56, 22, 64, 64, icons["canned_tomato"], gears=u.gear_icon("ctrlItemId", item_icons)),
        u.loader("imgItemIcon", 26, 0, 68, 68, icons["canned_tomato"], gears=u.gear_icon("ctrlItemId", item_icons)),
    ], controllers=[u.ctrl("ctrlItemId", item_pages, 3)])

    # --- the three offers of the first page
    w, h = 200, 270
    manual = u.button_item("qfwn7h", "ManualConvertItemBtn", w, h, [
        u.text("txtTitle", 0, 14, w, 40, "By hand", size=30, stroke=2, stroke_color=u.GREEN_DARK),
        u.loader("imgProduct", 44, 64, 112, 112, icons["canned_tomato"],
                 gears=u.gear_icon("ctrlManualConvertIcon", {"204": icons["canned_tomato"], "205": icons["fried_egg"]})),
        u.loader("imgFinger", 120, 140, 64, 64, icons["finger"]),
        u.text("txtFree", 0, 206, w, 44, "FREE", size=34, stroke=2, stroke_color=u.GREEN_DARK,
               gears=show_on("ctrlFull", "0")),
        u.text("txtFull", 0, 206, w, 44, "STAND FULL", size=28, color="#FFEB3B", stroke=2, stroke_color=u.GREEN_DARK,
               gears=show_on("ctrlFull", "1")),
    ], controllers=[u.ctrl("ctrlManualConvertIcon", ["204", "205"]), u.ctrl("ctrlFull", ["0", "1"])])
    ad = u.button_item("qfwn7j", "AdConvertItemBtn", w, h, [
        u.text("txtTitle", 0, 14, w, 40, "Watch", size=30, stroke=2, stroke_color="#5E35B1"),
        u.inst("frmItemIcon", u.url(p, "ogoo8e"), 40, 66),
        u.text("txtItemCount", 0, 160, w, 44, "+10", size=40, stroke=3, stroke_color="#5E35B1"),
        u.loader("imgVideo", 68, 206, 64, 48, icons["video"], gears=show_on("ctrlAdAvaiable", "1")),
        u.text("txtWait", 0, 206, w, 44, "No video yet", size=24, color="#EDE7F6", gears=show_on("ctrlAdAvaiable", "0")),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"], 1)], fill="#8E6CEF", edge="#5E35B1")
    diamond = u.button_item("qfwn7i", "DiamondConvertItemBtn", w, h, [
        u.text("txtTitle", 0, 14, w, 40, "Instant", size=30, stroke=2, stroke_color="#0277BD"),
        u.inst("frmItemIcon", u.url(p, "ogoo8e"), 40, 66),
        u.text("txtItemCount", 0, 160, w, 44, "+10", size=40, stroke=3, stroke_color="#0277BD"),
        u.loader("imgDiamond", 52, 210, 44, 40, icons["diamond"]),
        u.text("txtDiamondCount", 100, 206, 60, 44, "3", size=36, align="left", stroke=2, stroke_color="#0277BD"),
    ], fill="#29B6F6", edge="#0277BD")

    # --- the small offers of the hand pages
    w2, h2 = 280, 104
    ad2 = u.button_item("ogoo8g", "AdConvertItemBtn2", w2, h2, [
        u.loader("imgVideo", 16, 22, 64, 52, icons["video"], gears=show_on("ctrlAdAvaiable", "1")),
        u.text("txtWait", 6, 24, 84, 48, "wait", size=24, color="#EDE7F6", gears=show_on("ctrlAdAvaiable", "0")),
        u.text("txtItemCount", 92, 0, 100, 96, "+10", size=38, stroke=3, stroke_color="#5E35B1"),
        u.inst("frmItemIcon", u.url(p, "ogoo8d"), 196, 16),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"], 1)], fill="#8E6CEF", edge="#5E35B1")
    diamond2 = u.button_item("ogoo8f", "DiamondConvertItemBtn2", w2, h2, [
        u.loader("imgDiamond", 16, 26, 48, 44, icons["diamond"]),
        u.text("txtDiamondCount", 64, 0, 40, 96, "3", size=36, align="left", stroke=2, stroke_color="#0277BD"),
        u.text("txtItemCount", 100, 0, 96, 96, "+10", size=38, stroke=3, stroke_color="#0277BD"),
        u.inst("frmItemIcon", u.url(p, "ogoo8d"), 196, 16),
    ], fill="#29B6F6", edge="#0277BD")

    # --- progress: products made by hand in this opening
    bw, bh = 520, 112
    bar = u.comp("qfwn7k", "ConvertItemProgressBar", bw, bh, [
        u.graph("card", 0, 0, bw, bh, fill="#D9263238", radius=28),
        u.text("txtItemName", 20, 8, bw - 40, 40, "{ItemName=}", size=30, vars=True),
        u.graph("track", 20, 58, bw - 40, 36, fill="#66000000", radius=18),
        u.image("bar", 24, 62, bw - 48, 28, icons["bar"], color=u.GREEN, fill={"method": "horizontal", "amount": 0}),
        u.text("txtTitle", 20, 58, bw - 40, 36, "0/0", size=28, stroke=2),
    ], kind="progress")
    bar["progress"] = {"value": 0, "max": 1, "titleType": "none"}

    # --- the frame
    # The finger's hints: round the operate area's rim, up and down across it, and a nudge at the
    # hand button.
    ring = [(450, 690), (450, 950), (190, 950), (190, 690)]
    guide_rotate = [u.key(0.25 * i, "imgGuide", "xy", list(ring[(i + 1) % 4]), frm=list(pt), duration=0.25, ease="Linear")
                    for i, pt in enumerate(ring)]
    guide_slide = [u.key(0, "imgGuide", "xy", [320, 960], frm=[320, 680], duration=0.5, ease="QuadInOut"),
                   u.key(0.5, "imgGuide", "xy", [320, 680], frm=[320, 960], duration=0.5, ease="QuadInOut")]
    guide_manual = [u.key(0, "imgGuide", "xy", [170, 1000], frm=[170, 970], duration=0.4, ease="QuadOut"),
                    u.key(0.4, "imgGuide", "xy", [170, 970], frm=[170, 1000], duration=0.4, ease="QuadIn")]
    frame = u.comp("qfwn7g", "MartConvertItemFrame", 720, 1280, [
        u.graph("shade", 0, 640, 720, 640, shape="rect", fill="#00000000", fillBottom="#B3000000",
                relations=u.rel("width-width", "bottom-bottom")),
        # first page: the three offers
        u.graph("card", 20, 790, 680, 460, fill=u.PANEL, radius=32, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 8], "blur": 18, "color": "#50000000"},
                relations=u.rel("center-center", "bottom-bottom"), gears=show_on("ctrlConvertOperateStep", "0")),
        u.text("txtChoose", 40, 812, 560, 60, "Make products", size=38, color=u.INK,
               relations=u.rel("center-center", "bottom-bottom"), gears=show_on("ctrlConvertOperateStep", "0")),
        u.inst("btnClose", u.url(p, "zclose"), 614, 806, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "0")),
        u.inst("btnManualConvert", u.url(p, "qfwn7h"), 40, 900, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "0")),
        u.inst("btnAdConvert", u.url(p, "qfwn7j"), 260, 900, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "0")),
        u.inst("btnDiamondConvert", u.url(p, "qfwn7i"), 480, 900, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "0")),
        # hand pages: progress on top, the gesture area over the lower screen
        u.inst("pgbConvert", u.url(p, "qfwn7k"), 100, 80, relations=u.rel("center-center", "top-top"),
               gears=show_on("ctrlConvertOperateStep", "1", "2")),
        u.inst("btnClose2", u.url(p, "zclose"), 630, 100, relations=u.rel("right-right", "top-top"),
               gears=show_on("ctrlConvertOperateStep", "1", "2")),
        u.loader("imgOperateArea", 140, 640, 440, 440, icons["ring"],
                 gears=dict(show_on("ctrlConvertOperateStep", "1"),
                            **u.gear_icon("ctrlOperate", {"0": icons["ring"], "1": icons["slide_track"]}))),
        u.loader("imgOperateIcon", 310, 810, 100, 100, icons["crank"], touchable=False,
                 gears=u.gear_icon("ctrlOperate", {"0": icons["crank"], "1": icons["updown"]})),
        u.text("txtHint", 60, 1078, 600, 46, "Turn the crank!", size=34, stroke=3,
               gears=dict(show_on("ctrlConvertOperateStep", "1"),
                          text={"controller": "ctrlOperate", "values": {"0": "Circle to turn the crank!",
                                                                          "1": "Slide up and down!"}})),
        u.text("txtDone", 60, 700, 600, 90, "All done!", size=64, color="#FFEB3B", stroke=5,
               gears=show_on("ctrlConvertOperateStep", "2")),
        u.inst("btnAdConvert2", u.url(p, "ogoo8g"), 60, 1130, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "1", "2")),
        u.inst("btnDiamondConvert2", u.url(p, "ogoo8f"), 380, 1130, relations=u.rel("center-center", "bottom-bottom"),
               gears=show_on("ctrlConvertOperateStep", "1", "2")),
        u.image("imgGuide", 170, 1000, 80, 80, icons["finger"], touchable=False, visible=False),
        u.text("txtTip", 40, 1216, 640, 34, "", size=26, color="#FF5252", stroke=2, stroke_color=u.WHITE,
               relations=u.rel("center-center", "bottom-bottom")),
    ], controllers=[u.ctrl("ctrlConvertOperateStep", ["0", "1", "2"]), u.ctrl("ctrlOperate", ["0", "1"])],
        transitions=[u.trans("tRotateGuide", guide_rotate), u.trans("tSlideGuide", guide_slide),
                     u.trans("tManualConvrtGuide", guide_manual),
                     u.trans("tFadeIn", [u.key(0, "", "alpha", [1], frm=[0], duration=0.25)]),
                     u.trans("tFadeOut", [u.key(0, "", "alpha", [0], frm=[1], duration=0.2)])])
    return {x["name"]: x for x in [one, three, manual, ad, diamond, ad2, diamond2, bar, frame]}
