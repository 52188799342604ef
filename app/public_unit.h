// The program's folders and the default indent configuration. Every file the program keeps
// lives under DataFolder() (the data/ folder beside the executable, or the user's own folder
// when the program is installed); nothing is resolved against the working folder.
#pragma once

#include <string>

#include "AppFolder.h"  // AppFolder(), DataFolder(), SharedDataFolder()

// The name of the default indent configuration: "Default Config" of Options.ini [General] when
// that file and section exist and the value is not empty, otherwise "standard".
std::string DefaultConfigName();

// The settings and scratch files of the data folder, full paths.
std::string OptionsIniFile();     // data/Options.ini
std::string HotKeysIniFile();     // data/HotKeys.ini
std::string LayoutIniFile();      // data/Layout.ini
std::string PropertiesIniFile();  // data/Properties.ini
std::string ConfigFolder();       // data/config/java/
std::string ConfigListFile();     // data/config/java/config-files.txt
std::string TidyHtmlFile();       // data/tdy.html
std::string PrinterFolder();      // data/Printer/
std::string PrintRtfFile();       // data/Printer/print.rtf
