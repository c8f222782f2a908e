#pragma once

// Installs Qt's own Chinese (zh_CN) texts into the running application, whatever the
// system locale: the standard buttons, file and colour dialogs and editor menus then
// speak the program's language. False when the translation files are not installed.
bool installQtChineseTranslation();
