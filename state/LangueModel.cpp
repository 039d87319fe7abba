/*
 * Picks the language and fills the translation table used by TransCodeText. Init takes the code
 * from LangueTool, sets the font, then loads the code texts and the UI texts, each falling back to
 * English separately. Code texts are parsed here with libxml2 into the table, while UI texts go to
 * the toolkit as they are.
 */
#include "state/LangueModel.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "foundation/asset_manager.h"
#include "platform/log/log.h"
#include "state/LangueLaterSteps.h"
#include "state/LangueTool.h"

namespace {

struct XmlFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlFree>;
using XmlTextPtr = std::unique_ptr<xmlChar, XmlFree>;

// libxml2 returns null for a missing attribute, which becomes an empty string here.
std::string toString(const XmlTextPtr& text) {
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

TextAssetPtr loadLangueFile(const std::string& code, const char* suffix) {
    return AssetManager::Load<TextAsset>("Langue/" + code + suffix);
}

}  // namespace

void LangueModel::Init() {
    // The code has to be stored first, because the font check reads it back from this model.
    _langueCode = LangueTool::GetSystemDefaultLangue();
    CustomFontConfig::ValidateFontByLangCode();
    LoadCodeText(_langueCode);
    LoadUiText(_langueCode);
}

std::string LangueModel::TransCodeText(std::string_view source) const {
    auto it = _dicCodeText.find(source);
    return it != _dicCodeText.end() ? it->second : std::string(source);
}

void LangueModel::Reset() {
    _langueCode = LangueCode::en_US;
    _dicCodeText.clear();
}

bool LangueModel::LoadCodeText(const std::string& code) {
    const std::string path = "Langue/" + code + "_code";
    if (TextAssetPtr file = loadLangueFile(code, "_code")) {
        if (ParseCodeText(file->text, path)) return true;
    } else {
        eng::Log::warning("un find langue code text @" + code);
    }
    // A missing file and one that fails to parse both arrive here. With "fr" unusable the English
    // file is tried, and if that fails too the recursion ends with false.
    if (code == LangueCode::en_US) return false;
    eng::Log::warning("@LangueModel code texts of \"" + code + "\" fall back to " + LangueCode::en_US);
    return LoadCodeText(LangueCode::en_US);
}

// The text is passed on unparsed, so a missing file triggers the fallback but a malformed one does
// not.
bool LangueModel::LoadUiText(const std::string& code) {
    if (TextAssetPtr file = loadLangueFile(code, "_ui")) {
        LangueLaterSteps::SetUiStringsSource(file->text);
        return true;
    }
    eng::Log::warning("un find langue ui text @" + code);
    if (code == LangueCode::en_US) return false;
    eng::Log::warning("@LangueModel UI texts of \"" + code + "\" fall back to " + LangueCode::en_US);
    return LoadUiText(LangueCode::en_US);
}

bool LangueModel::ParseCodeText(std::string_view xmlText, std::string_view what) {
    const std::string label = "@LangueModel " + std::string(what);
    // Network access is off, and the parser's own error output is silenced because the reason is
    // fetched and logged below.
    XmlDocPtr doc(xmlReadMemory(xmlText.data(), static_cast<int>(xmlText.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) {
        const xmlError* err = xmlGetLastError();
        std::string reason = err && err->message ? err->message : "no document element";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        eng::Log::error(label + " is not readable XML (" + reason + "); texts left as they were");
        return false;
    }
    // Entries gather in a separate table that replaces the old one at the end, so a failed parse
    // leaves the current texts alone and a good one leaves no earlier entries behind.
    std::map<std::string, std::string, std::less<>> table;
    for (xmlNode* node = root->children; node; node = node->next) {
        // Whitespace between elements shows up as text nodes and is passed over.
        if (node->type != XML_ELEMENT_NODE) continue;
        std::string original = toString(XmlTextPtr(xmlGetProp(node, BAD_CAST "original")));
        std::string translation = node->children ? toString(XmlTextPtr(xmlNodeGetContent(node->children))) : "";
        // An entry without a source or a translation would only blank a text; the source shows instead.
        if (original.empty() || translation.empty()) {
            eng::Log::warning(label + ": entry <" + reinterpret_cast<const char*>(node->name) + "> \"" + original +
                              "\" has no source or no translation; skipped");
            continue;
        }
        if (!table.emplace(std::move(original), std::move(translation)).second)
            eng::Log::warning(label + ": a source text occurs twice; the first translation is kept");
    }
    _dicCodeText = std::move(table);
    return true;
}
