// Message boxes of the engines. The desktop program installs a handler that shows a real box;
// without one (command line, tests) a message goes nowhere and the default answer is taken.
#pragma once

#include <functional>
#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

using TMessageHandler = std::function<void(TMsgDlgType type, const std::string& text)>;

// Installs the handler and returns the one it replaces (empty: none).
TMessageHandler SetMessageHandler(TMessageHandler handler);

// Shows an OK-only message through the installed handler.
void ShowMessageBox(TMsgDlgType type, const std::string& text);
