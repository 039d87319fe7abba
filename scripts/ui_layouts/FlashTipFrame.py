"""A short tip that fades in over the middle of the screen and away again: a dark pill with white
text; and the see-through holders a scene effect is drawn into."""

PACKAGE = "Gears"


def items(u, icons):
    tip = u.comp("h43pt2wk4", "FlashTipFrame", 620, 110, [
        u.image("imgBG", 0, 0, 620, 110, u.url(PACKAGE, "zbar"), color="#D91E2A38", relations=u.rel("size")),
        u.rich("txtTips", 30, 30, 560, 50, "", size=32, color=u.WHITE, align="center", autoSize="none",
               relations=u.rel("width-width")),
    ], transitions=[
        u.trans("tlFadeIn", [u.key(0, "", "alpha", [1], frm=[0], duration=0.25),
                             u.key(0, "", "scale", [1, 1], frm=[0.8, 0.8], duration=0.25, ease="BackOut")]),
        u.trans("tlFadeOut", [u.key(0, "", "alpha", [0], frm=[1], duration=0.3, ease="QuadIn")]),
    ], pivot=[0.5, 0.5], touchable=False)
    holder = u.comp("ilw1t2wjq", "PrefabEffectWrapper", 720, 1280, [
        u.graph("gpHolder", 0, 0, 720, 1280, shape="rect", fill="#00000000", touchable=False, relations=u.rel("size")),
    ], touchable=False)
    settle = u.comp("ilw1t2wjr", "QelSettleEffect", 720, 1280, [
        u.inst("wrpPfbEft", u.url(PACKAGE, "ilw1t2wjq"), 0, 0, touchable=False, relations=u.rel("size")),
    ], touchable=False)
    return {"FlashTipFrame": tip, "PrefabEffectWrapper": holder, "QelSettleEffect": settle}
