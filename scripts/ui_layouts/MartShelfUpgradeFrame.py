"""A shelf's upgrade sign hanging over it in the shop: a speech bubble with the shelf-upgrade
picture and a green arrow badge."""

PACKAGE = "MartScene"


def items(u, icons):
    p = PACKAGE
    sign = u.comp("looks1", "MartShelfUpgradeIcon", 112, 124, [
        u.graph("tail", 42, 92, 28, 26, shape="polygon", fill=u.WHITE, points=[[0, 0], [28, 0], [14, 26]],
                pointsSize=[28, 26]),
        u.graph("bubble", 0, 0, 112, 100, fill=u.WHITE, radius=26, lineSize=3, lineColor=u.PANEL_EDGE,
                shadow={"offset": [0, 5], "blur": 10, "color": "#33000000"}),
        u.loader("imgIcon", 20, 14, 72, 72, icons["upgrade_shelf"]),
        u.graph("badgeBg", 70, -14, 52, 52, shape="ellipse", fill=u.WHITE, lineSize=4, lineColor=u.GREEN),
        u.loader("imgArrow", 82, -4, 28, 32, icons["arrow_up"]),
    ], transitions=[u.trans("tlBob", [
        u.key(0, "imgArrow", "xy", [82, -10], frm=[82, -4], duration=0.45, ease="QuadInOut"),
        u.key(0.45, "imgArrow", "xy", [82, -4], frm=[82, -10], duration=0.45, ease="QuadInOut")], auto=True, times=-1)])
    frame = u.comp("lxce1g", "MartShelfUpgradeFrame", 90, 100, [
        u.inst("comIcon", u.url(p, "looks1"), 0, 0, scale=[0.8, 0.8]),
    ], pivot=[0.5, 1.0], anchor=True)
    return {"MartShelfUpgradeIcon": sign, "MartShelfUpgradeFrame": frame}
