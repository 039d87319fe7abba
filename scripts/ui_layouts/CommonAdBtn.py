"""The common video button: bright violet with the video sign and "FREE" once a video is ready, grey
with a waiting clock and "Loading..." until then (the same face as the hire window's video button)."""
import importlib.util
import os

PACKAGE = "MartScene"

_spec = importlib.util.spec_from_file_location(
    "ui_layout_hire_face", os.path.join(os.path.dirname(os.path.abspath(__file__)), "MartUnlockCharacterFrame.py"))
_hire = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_hire)


def items(u, icons):
    w, h = _hire.ITEM_W, _hire.BTN_H
    ready = {"display": {"controller": "ctrlAdAvaiable", "pages": ["1"]}}
    wait = {"display": {"controller": "ctrlAdAvaiable", "pages": ["0"]}}
    btn = u.comp("ml392k", "CommonAdBtn", w, h, _hire.video_face(u, icons, w, h, ready, wait) + [
        u.text("txtFree", 104, 0, w - 124, h - 10, "FREE", size=52, stroke=3, stroke_color=_hire.VIOLET_DARK, auto="shrink",
               relations=u.rel("width-width"),
               gears=ready),
    ], controllers=[u.ctrl("ctrlAdAvaiable", ["0", "1"], selected=1)], kind="button")
    btn["button"] = {"mode": "common", "downScale": 0.94}
    return {"CommonAdBtn": btn}
