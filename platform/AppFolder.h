// Where the program, its shipped data and its settings live.
//
// Two layouts. Portable (the build folder, a copy unpacked anywhere): the executable's folder
// holds data/ and is writable; the shipped files, the settings and the scratch files all live in
// that data/ folder. Installed (a package under /usr, or any prefix): the executables are in
// <prefix>/bin, the shipped files in <prefix>/share/quillmark/, and each user's settings and
// scratch files in $XDG_CONFIG_HOME/quillmark/ (~/.config/quillmark/ when that is unset),
// seeded from the shipped files on first use, so that users never share or overwrite each
// other's files.
#pragma once

#include <string>

// The folder of the running executable, ending in "/". When the environment variable
// QUILLMARK_APP_FOLDER is set and not empty, its value is taken instead (a "/" is added when it
// lacks one), and the layout is portable: tests use it to run against a data folder of their own.
std::string AppFolder();

// True for the installed layout: QUILLMARK_APP_FOLDER is unset, the executable's folder has no
// data/ folder or is not writable, and <executable's folder>/../share/quillmark/ exists.
bool IsInstalledLayout();

// The shipped files, read only (schemes, the formatter and tidier launchers, the tidier's
// configuration): AppFolder() + "data/", or <prefix>/share/quillmark/ when installed. Ends in
// "/".
std::string SharedDataFolder();

// The folder of settings and scratch files (Options.ini, the indent configurations, tdy.html,
// Printer/): AppFolder() + "data/", or the user's folder when installed. Ends in "/". In the
// installed layout the first call of a user creates the folder (readable by its owner only)
// and copies the shipped indent configurations into it; a folder that cannot be created is left
// for the first write to report.
std::string DataFolder();

// The user's folder of the installed layout: $XDG_CONFIG_HOME/quillmark/ when that variable is
// an absolute path, otherwise $HOME/.config/quillmark/ (the password database's home folder when
// HOME is unset). Ends in "/".
std::string UserDataFolder();
