// Values quillmark-cli's format options share the spelling of.
#pragma once

#include <string>

#include "Graphics.h"

// "#RRGGBB" as a colour. Throws std::invalid_argument naming the option for anything else.
TColor ParseCliColor(const std::string& text, const std::string& option);
