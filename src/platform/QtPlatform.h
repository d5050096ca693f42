// The windows' side of the platform layer: message boxes shown as real Qt boxes, the event-loop yield, and sizes
// given in twips. Every window module links it; the engine and the headless programs never do.
#pragma once

#include "MessageBox.h"

#include <QAccessible>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {

// Installs the Qt message box handler, the yield hook (QCoreApplication::processEvents), the translator of the
// modules without windows (QCoreApplication::translate), and file dialogs that keep no history (see
// KeepNoFileDialogHistory). Call once, after the QApplication exists;
// RemoveQtPlatform puts the headless behaviour back (for example before the application ends).
void InstallQtPlatform();
void RemoveQtPlatform();

// Shows one box as a modal QMessageBox owned by the active window and returns the Win32 button code. Style values:
// icon 16 stop, 32 question, 48 exclamation, 64 information; buttons 0 OK, 1 OK and Cancel, 3 Yes, No and Cancel,
// 4 Yes and No; 256 makes the second button the default. The text and caption are UTF-8; "\r\n" (and a lone "\r")
// break lines. Closing the box without a button answers Cancel where there is one, No for Yes/No, OK for OK.
int ShowQtMessageBox(const MessageBoxRecord& box);

// MessageBoxA for the windows' own texts, already translated with tr().
int MessageBoxA(const QString& text, const QString& caption, unsigned style);
int MessageBoxA(const QString& text, const std::string& caption, unsigned style);

// Tells assistive technology that `window`, a plain widget shown as a window of its own, is a window
// (QAccessible::Window) or a dialog (QAccessible::Dialog), where it would take it for a filler. Call in the window's
// constructor, before anything asks for its accessible side.
void AnnounceAsWindow(QWidget* window, QAccessible::Role role);

// A window without an owner goes to the middle of its screen (one with an owner is centred on it by Qt already).
// Called by dialogs once they are shown.
void CentreWithoutOwner(QWidget* window);

// Twips to pixels: 1440 twips make an inch, so 15 twips are one pixel at 96 dpi; the result follows the logical dpi
// of the screen `widget` is on (the primary screen when it is null or not yet shown), rounded to the nearest pixel.
int TwipsToPixels(int twips, const QWidget* widget = nullptr);
QSize TwipsToSize(int widthTwips, int heightTwips, const QWidget* widget = nullptr);

} // namespace platform
