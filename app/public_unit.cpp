#include "public_unit.h"

#include <filesystem>
#include <system_error>

#include "IniFiles.h"

std::string DefaultConfigName() {
  const std::string ini = OptionsIniFile();
  std::error_code ec;
  std::string name;
  if (std::filesystem::exists(ini, ec)) {
    TIniFile options(ini);
    if (options.SectionExists("General"))
      name = options.ReadString("General", "Default Config", "standard");
  }
  return name.empty() ? "standard" : name;
}

std::string OptionsIniFile() { return DataFolder() + "Options.ini"; }
std::string HotKeysIniFile() { return DataFolder() + "HotKeys.ini"; }
std::string LayoutIniFile() { return DataFolder() + "Layout.ini"; }
std::string PropertiesIniFile() { return DataFolder() + "Properties.ini"; }
std::string ConfigFolder() { return DataFolder() + "config/java/"; }
std::string ConfigListFile() { return ConfigFolder() + "config-files.txt"; }
std::string TidyHtmlFile() { return DataFolder() + "tdy.html"; }
std::string PrinterFolder() { return DataFolder() + "Printer/"; }
std::string PrintRtfFile() { return PrinterFolder() + "print.rtf"; }
