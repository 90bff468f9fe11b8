// Qt's own texts in our windows (the buttons of the input box, a view window's window menu, the
// context menus of the boxes and the help text) in Swedish whatever the user's locale: the
// program speaks Swedish throughout.
#pragma once

class QCoreApplication;

// Installs Qt's Swedish catalogue and, on top of it, the few texts that catalogue lacks.
// Returns false when Qt's catalogue could not be loaded (the supplement is installed all the same).
bool installSwedishQtTexts(QCoreApplication &app);
