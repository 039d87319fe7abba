#pragma once
// Calls of the guide into pieces that are not built yet, one named place each. Append entries;
// none are open now.

namespace GuideLaterSteps {}  // namespace GuideLaterSteps
