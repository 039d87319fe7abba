/*
 * Looks a source text up in the language model's translations.
 */
#include "state/GameText.h"

#include "state/LangueModel.h"

std::string GameText::_(std::string_view text) { return LangueModel::inst().TransCodeText(text); }
