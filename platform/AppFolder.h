// Where the program and its data live.
#pragma once

#include <string>

// The folder of the running executable, ending in "/". When the environment variable
// QUILLMARK_APP_FOLDER is set and not empty, its value is taken instead (a "/" is added when it
// lacks one): tests use it to run against a data folder of their own.
std::string AppFolder();

// AppFolder() + "data/": schemes, launchers and the other files shipped beside the executables.
std::string DataFolder();
