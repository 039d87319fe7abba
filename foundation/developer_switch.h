#pragma once
// The developer switch: on only when the executable is started with --developer. Developer panels
// open only while it is on, so a normal run never shows them.
namespace DeveloperSwitch {
bool IsOn();
void Set(bool on);
}  // namespace DeveloperSwitch
