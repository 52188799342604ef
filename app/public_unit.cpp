/*
 * Builds each settings and scratch path by appending a fixed relative name to DataFolder() or to a
 * folder derived from it, so every path moves with the data folder; DefaultConfigName forwards to
 * the formatter module.
 */
#include "public_unit.h"

#include "Formatter.h"

std::string DefaultConfigName() { return DefaultIndentConfigName(); }

std::string OptionsIniFile() { return DataFolder() + "Options.ini"; }
std::string HotKeysIniFile() { return DataFolder() + "HotKeys.ini"; }
std::string LayoutIniFile() { return DataFolder() + "Layout.ini"; }
std::string PropertiesIniFile() { return DataFolder() + "Properties.ini"; }
std::string ConfigFolder() { return DataFolder() + "config/java/"; }
std::string ConfigListFile() { return ConfigFolder() + "config-files.txt"; }
std::string TidyHtmlFile() { return DataFolder() + "tdy.html"; }
std::string PrinterFolder() { return DataFolder() + "Printer/"; }
std::string PrintRtfFile() { return PrinterFolder() + "print.rtf"; }
