// Re-indenting with a named indent configuration: on the Single File page the input editor's
// text through the scratch file data/Indent.java into the output editor; on the Multiple Files
// page every listed file in place behind TWait2Dlg, the formatter keeping each original as
// FILE.orig.
#pragma once

#include <string>

class TMainForm;

// A formatter that cannot be started, fails or does not finish in time is reported with its
// message; the output editor then shows the input as it was, and no "Done" is claimed.
void IndentWithConfiguration(TMainForm& form, const std::string& configurationName);

// data/Indent.java
std::string IndentScratchFile();
