/*
 * Gives access to the object table, built on first use.
 */
#include "platform/core/handle.h"

namespace eng {

SlotTable<EngineObject>& ObjectTable::table() {
    static SlotTable<EngineObject> t;
    return t;
}

}  // namespace eng
