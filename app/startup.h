// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace kuvora {

struct WindowStart;

// Qt's own texts (the text fields' menus and the like) in Brazilian
// Portuguese whatever the user's locale, from Qt's catalogue (Debian's
// qt6-translations-l10n). False when the catalogue is not installed.
bool installQtTexts(QCoreApplication &app);

// Brings up the application and its window, takes over a dial the front
// started, and runs until the window closes. No argument reaches Qt.
int runWindow(WindowStart &window);

} // namespace kuvora
