#pragma once
// Registers the constructors of the game's window classes with the window table (WinTool), before
// the boot registers the table with the window manager.
void registerScreenWindows();
