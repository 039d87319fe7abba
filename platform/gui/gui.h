#pragma once
// The UI toolkit in one include: the stage and its root, widgets (panel, button, progress bar,
// label, rich label, text input, image, loader, graph, group, list), page controllers,
// transitions, relations, packages and the object factory, windows, world-space panels, text,
// drawing, and the world's GuiSystem. Namespace eng::gui.
#include "platform/gui/atlas.h"
#include "platform/gui/button.h"
#include "platform/gui/controller.h"
#include "platform/gui/draw_list.h"
#include "platform/gui/graph.h"
#include "platform/gui/group.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/image.h"
#include "platform/gui/label.h"
#include "platform/gui/list_view.h"
#include "platform/gui/loader.h"
#include "platform/gui/package.h"
#include "platform/gui/panel.h"
#include "platform/gui/progress_bar.h"
#include "platform/gui/relations.h"
#include "platform/gui/stage.h"
#include "platform/gui/text_layout.h"
#include "platform/gui/transition.h"
#include "platform/gui/tweens.h"
#include "platform/gui/ubb_parser.h"
#include "platform/gui/widget.h"
#include "platform/gui/window.h"
#include "platform/gui/world_panel.h"
