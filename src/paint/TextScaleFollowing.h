// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include <functional>

class QObject;
class QWidget;

namespace velloran::fonts {

// Calls `follow` each time the application's font changes (the desktop's font, followed by
// Qt's platform theme) while `owner` lives, for a widget whose text is set in fonts made by
// `text` at the size of the moment: it lays out and draws again. It runs once every widget has
// its new font (on the next turn of the event loop), so that what it measures is new.
void onTextScaleChange(QObject &owner, std::function<void()> follow);

// Sets `widget`'s font from `make` now, and again whenever the desktop's font changes, so
// that the widget and the layouts it is in make room for the new size.
void setTextFont(QWidget &widget, std::function<QFont()> make);

} // namespace velloran::fonts
