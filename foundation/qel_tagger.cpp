/*
 * Puts the component's tag text on its object, replacing the former tag, with no check for an
 * empty text.
 */
#include "foundation/qel_tagger.h"

#include "platform/core/game_object.h"

void QelTagger::onCreate() { gameObject().setTag(qelTag); }
