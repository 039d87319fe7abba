"""A plain big green button with its title."""

PACKAGE = "Main"


def items(u, icons):
    btn = u.button_item("xzait", "CommonButton", 320, 108, [
        u.graph("shine", 16, 8, 288, 24, fill="#33FFFFFF", radius=12, relations=u.rel("width-width")),
        u.text("txtTitle", 0, 0, 320, 100, "OK", size=44, stroke=3, stroke_color=u.GREEN_DARK,
               relations=u.rel("width-width")),
    ], fill=u.GREEN, edge=u.GREEN_DARK, fill_bottom="#37B14D")
    return {"CommonButton": btn}
