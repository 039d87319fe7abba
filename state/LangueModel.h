#pragma once
// The language of this run and the translations of the texts code shows. Picked once from the
// device by Init (from the loading window) and never changed during the run; until then the code is
// "en_US" and every text reads as written in code.
//
// Language files are resources: "Langue/<code>_code" (XML: one element per text under the document
// element, the source text in its attribute "original", the translation as its content) and
// "Langue/<code>_ui" (the UI toolkit's strings source, handed over whole). A file of the picked
// language that is missing or unreadable is logged and the English one is used in its place.
#include <map>
#include <string>
#include <string_view>

#include "foundation/singleton_base.h"

class LangueModel : public SingletonBase<LangueModel> {
    friend class SingletonBase<LangueModel>;

public:
    const std::string& langueCode() const { return _langueCode; }
    // Source text -> translation.
    const std::map<std::string, std::string, std::less<>>& dicCodeText() const { return _dicCodeText; }

    // Picks the language from the device, sets the UI font and loads both language files.
    void Init();
    // The translation of a source text, or the source text itself when there is none.
    std::string TransCodeText(std::string_view source) const;

    // Reads a code-text file into the table. False (logged, table unchanged) when the text is not
    // readable XML.
    bool ParseCodeText(std::string_view xmlText, std::string_view what);

    // Back to the state before Init (tests).
    void Reset();

private:
    LangueModel() = default;

    // The file's text for the code, or the English one when it is missing; false when neither loads.
    bool LoadCodeText(const std::string& code);
    bool LoadUiText(const std::string& code);

    std::string _langueCode = "en_US";
    std::map<std::string, std::string, std::less<>> _dicCodeText;
};
