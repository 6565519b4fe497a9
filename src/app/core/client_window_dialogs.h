#pragma once

#include <QCoro/QCoroTask>

class QDialog;
class QWindow;

/// The client's window: the shown Qt Quick window (the focused one first); none before it shows.
[[nodiscard]] QWindow *clientWindow();

/// Opens a system dialog (print, files) transient for the client's window and modal to it, so that a window
/// manager keeps it above the window and a click on the window cannot bury it; yields the dialog's result
/// once it closes. The client's window takes the keyboard back once the dialog is destroyed. The dialog stays
/// inside the client's window (and its screen's free area), and in Arabic its texts lose Qt's shortcut marks
/// and its buttons their icons, which push an Arabic label past the button's edge.
[[nodiscard]] QCoro::Task<int> openOverClientWindow(QDialog &dialog);
