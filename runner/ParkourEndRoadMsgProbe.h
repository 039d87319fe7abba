#pragma once
// A sprint segment's sign: the world-space "+N" board over the segment. The manager gives the text
// when the map is built, which may come before the stage can make the widget, so the text is kept
// and written when the widget appears.
#include <string>

#include "platform/gui/widget.h"
#include "ui/QelWorldUIProbe.h"

class ParkourEndRoadMsgProbe : public QelWorldUIProbe {
public:
    void SetText(const std::string& text);
    const std::string& Text() const { return _text; }
    // The text the widget shows now, or empty without a widget.
    std::string ShownText() const;

protected:
    void OnUICreated() override;

private:
    void Apply();
    std::string _text;
};

void registerParkourEndRoadMsgProbe();
