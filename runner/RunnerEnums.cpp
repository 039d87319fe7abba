/*
 * Turns runner enum values into fixed text, with a fallback for numbers outside the known gate and
 * door values.
 */
#include "runner/RunnerEnums.h"

const char* GateOperatorName(GateOperator op) {
    switch (op) {
        case GateOperator::Add: return "Add";
        case GateOperator::Sub: return "Sub";
        case GateOperator::Mul: return "Mul";
        case GateOperator::Div: return "Div";
    }
    return "unknown";
}

const char* DoorTypeName(DoorType type) {
    switch (type) {
        case DoorType::NONE: return "NONE";
        case DoorType::LEFT: return "LEFT";
        case DoorType::RIGHT: return "RIGHT";
        case DoorType::MIDDLE: return "MIDDLE";
    }
    return "unknown";
}

// Any mode other than SPRINT reads as "CLIMB"; there is no "unknown" here.
const char* EndRoadModeName(EndRoadMode mode) { return mode == EndRoadMode::SPRINT ? "SPRINT" : "CLIMB"; }
