#pragma once

#include <QString>

// The till's services for a fuzz target, made once per process: a Qt
// application (with a GUI one when fonts are drawn), preferences and a
// database in a throw-away folder that goes when the process ends.
namespace fuzzenv
{

void start(int *argc, char ***argv, bool gui = false);
// The throw-away folder: the preferences file "prefs.json" and "data/ilvara.db" live here.
QString folder();

} // namespace fuzzenv
