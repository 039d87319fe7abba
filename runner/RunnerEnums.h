#pragma once
// The runner's enumerations (EndRoadMode and PlayerState live with ParkourModel).
#include "state/ParkourModel.h"

// Why a run ended; the finish is always a success, so only NONE is passed in play.
enum class FailType : int { NONE = 0, CUBE_EMPTY = 1, CUBE_DIFF_MAX = 2 };

// What a gate does to a leg's cube count.
enum class GateOperator : int { Add = 0, Sub = 1, Mul = 2, Div = 3 };

// Which gate of its group a gate is, from its name.
enum class DoorType : int { NONE = 0, LEFT = 1, RIGHT = 2, MIDDLE = 3 };

// A push direction in a stack's own axes.
enum class DirectionType : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, FORWARD = 4, BACKWARD = 5 };

const char* GateOperatorName(GateOperator op);
const char* DoorTypeName(DoorType type);
const char* EndRoadModeName(EndRoadMode mode);
