#pragma once

#include "pos_v3/helpers/pos_shift_screens.h"
#include "pos_v3/shifts/cubit/close_shift/close_shift_cubit.h"
#include "pos_v3/shifts/cubit/close_shift/close_shift_dialogs.h"
#include "pos_v3/shifts/cubit/open_shift/open_shift_cubit.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

class PageNavigator;
class PrinterService;

/// The state holders of the shift screens; the shift screens make them for the pages they push.
struct OpenShiftCubitForeign {
    Q_GADGET
    QML_FOREIGN(OpenShiftCubit)
    QML_NAMED_ELEMENT(OpenShiftCubit)
    QML_UNCREATABLE("Made by the opener of the open-shift screen")
};

struct CloseShiftCubitForeign {
    Q_GADGET
    QML_FOREIGN(CloseShiftCubit)
    QML_NAMED_ELEMENT(CloseShiftCubit)
    QML_UNCREATABLE("Made by the opener of the close-shift screen")
};

/**
 * @class CloseShiftScreenDialogs
 * What the closing shows, for one close-shift screen: the question and the error through the shared
 * dialogs, the toast through the shared toasts, and the server's warning as a request the screen draws.
 */
class CloseShiftScreenDialogs : public QObject, public CloseShiftDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the close-shift screen")

public:
    explicit CloseShiftScreenDialogs(QObject *parent = nullptr);

    QCoro::Task<std::optional<bool>> confirmCloseWithNothingCounted() override;
    void showToast(QString message) override;
    QCoro::Task<> showErrorDialog(QString message) override;
    void showWarning(QString message) override;

Q_SIGNALS:
    /// The warning popup, whose "ok" leaves the screen with true.
    void warningRequested(const QString &message);
};

/**
 * @class ShiftScreens
 * The pages of the shift gate in the running client: each makes the screen's state holder for the
 * signed-in user, pushes the page through the PageNavigator and reads the value it closed with. The
 * holder lives until the page is gone; a failed opening shows its reason in the shared error dialog.
 */
class ShiftScreens : public PosShiftScreens
{
public:
    static constexpr auto OpenShiftPage = "qrc:/qt/qml/VexaSell/Shifts/POSOpenShiftScreen.qml";
    static constexpr auto CloseShiftPage = "qrc:/qt/qml/VexaSell/Shifts/POSCloseShiftScreen.qml";

    struct Services {
        PageNavigator &pages;
        PrinterService &printer;
        /// Sends the sales still waiting before a close (the running synchroniser's syncNow).
        CloseShiftCubit::SendWaitingSales sendWaitingSales;
    };

    explicit ShiftScreens(Services services);

    QCoro::Task<std::optional<QString>> showOpenShift(POSSessionManager &manager) override;
    QCoro::Task<std::optional<bool>> showCloseShift(POSSessionManager &manager) override;
    QCoro::Task<> showErrorDialog(QString message) override;

private:
    Services m_services;
};
