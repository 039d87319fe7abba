"""The runner's developer panel: four fields with a set button each on a card, over a dimmed run."""

PACKAGE = "Main"


def items(u, icons):
    p = PACKAGE
    btn = u.button_item("td5cv", "GMButton", 150, 72, [
        u.graph("imgBg", 0, 0, 150, 64, fill="#00000000", radius=20, touchable=False),
        u.text("title", 0, 0, 150, 64, "SET", size=30, stroke=2, stroke_color=u.GREEN_DARK),
    ], title="SET")
    card = u.comp("q45aw", "GmUIPanel", 640, 570, [
        u.card(640, 570),
        u.text("txtTitle", 30, 24, 480, 60, "Runner developer panel", size=34, color=u.INK, align="left"),
        u.inst("btnClose", u.url(p, "zclose"), 548, 20),
    ])
    kids = [u.graph("bgDim", 0, 0, 720, 1280, shape="rect", fill="#99000000", relations=u.rel("size")),
            u.inst("frame", u.url(p, "q45aw"), 40, 160, relations=u.rel("center-center"))]
    rows = [("Level", "txtLevel", "btnLevel", "map id"), ("Swipe filter", "txtFilt", "btnFilt", "0 to below 1"),
            ("Leg speed", "txtLegSpeed", "btnLegSpeed", "above 0"), ("Move speed", "txtMoveSpeed", "btnMoveSpeed", "above 0")]
    for i, (label, field, button, prompt) in enumerate(rows):
        y = 270 + i * 120
        kids += [
            u.text(f"lbl{i}", 70, y, 200, 72, label, size=28, color=u.INK, align="left", relations=u.rel("center-center")),
            u.graph(f"{field}Bg", 270, y, 230, 72, fill="#F1F4F8", radius=14, lineSize=2, lineColor="#C9D3DE",
                    relations=u.rel("center-center")),
            {"type": "input", "name": field, "x": 284, "y": y + 14, "width": 202, "height": 44, "prompt": prompt,
             "maxLength": 12, "fontSize": 30, "color": u.INK, "relations": u.rel("center-center")},
            u.inst(button, u.url(p, "td5cv"), 516, y, relations=u.rel("center-center")),
        ]
    frame = u.comp("q45au", "GmUIFrame", 720, 1280, kids)
    return {"GMButton": btn, "GmUIPanel": card, "GmUIFrame": frame}
