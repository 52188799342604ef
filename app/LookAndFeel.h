// The look-and-feel names of Options.ini ("Look And Feel") and what each looks like here: a
// bar-manager style, and for each style a Qt widget style with a palette of our own.
#pragma once

#include <QString>
#include <string>

enum class TBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11 };

// Compared case-sensitively: "Office 97" bmsStandard, "Office 2000" bmsEnhanced, "Office XP"
// bmsFlat, "Windows XP" bmsXP; "Office 2003" and every other text bmsOffice11.
TBarManagerStyle BarManagerStyleFor(const std::string& lookAndFeel);

// The Qt style the look uses ("Windows" or "Fusion").
QString QtStyleNameFor(TBarManagerStyle style);

// Sets the application's widget style and palette.
void ApplyBarManagerStyle(TBarManagerStyle style);
