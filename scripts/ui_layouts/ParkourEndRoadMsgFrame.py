"""The runner's sprint-road sign: a gold board on a post over each segment with the boxes it is
worth ("+3") beside a box picture."""

PACKAGE = "Main"


def items(u, icons):
    p = PACKAGE
    com = u.comp("mimtz", "ParkourEndRoadMsgCom", 240, 150, [
        u.graph("post", 110, 100, 20, 50, fill="#8D6E63", radius=6),
        u.graph("boardShadow", 0, 10, 240, 100, fill="#B26A00", radius=30),
        u.graph("board", 0, 0, 240, 100, fill=u.GOLD, fillBottom="#FFB300", radius=30, lineSize=5,
                lineColor=u.WHITE),
        u.graph("shine", 16, 10, 208, 22, fill="#4DFFFFFF", radius=11),
        u.loader("imgBox", 18, 14, 72, 72, icons["box"]),
        u.text("txtMsg", 92, 0, 136, 100, "+1", size=60, stroke=4, stroke_color="#B26A00"),
    ])
    frame = u.comp("mimt10", "ParkourEndRoadMsgFrame", 96, 60, [
        u.inst("comMsg", u.url(p, "mimtz"), 0, 0, scale=[0.4, 0.4]),
    ], pivot=[0.5, 1.0], anchor=True)
    return {"ParkourEndRoadMsgCom": com, "ParkourEndRoadMsgFrame": frame}
