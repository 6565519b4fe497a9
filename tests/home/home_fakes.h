/*
 * Turns calls on four view interfaces into plain values that a test can compare. Most calls append
 * one line of text with a prefix naming the call, so a single list shows both what was asked and
 * in which order. The coroutine overrides never suspend: they record, then co_return, so the code
 * under test goes on as if the user had answered at once. The lists only grow, so a fake shared
 * between tests has to be cleared by its owner.
 */
#pragma once

// The views of the home, the side menu and the statement as their state holders see them: every
// request recorded, every question answered from a field.

#include "accounting/customer_statement_cubit.h"
#include "delete_account/delete_account_cubit.h"
#include "home/home_screen_controller.h"

#include <QMetaEnum>
#include <QStringList>

struct FakeNavigator : FeatureNavigator {
    QStringList opened;

    QCoro::Task<> openBehindShift(FeatureScreen screen, POSSessionManager &) override
    {
        // The "shift:" prefix is the only difference from a plain open() in the log. QMetaEnum
        // gives the enumerator's name, so expectations read as names rather than numbers.
        opened << u"shift:"_qs + QString::fromLatin1(QMetaEnum::fromType<FeatureScreen>().valueToKey(int(screen)));
        co_return;
    }
    QCoro::Task<> open(FeatureScreen screen) override
    {
        opened << QString::fromLatin1(QMetaEnum::fromType<FeatureScreen>().valueToKey(int(screen)));
        co_return;
    }
};

struct FakeHomeDialogs : HomeDialogs {
    QStringList shown;

    void showSnackbar(QString title, QString message) override { shown << u"snackbar: "_qs + title + u" / "_qs + message; }
    void showFeatureNotSupported() override { shown << u"not supported"_qs; }
    QCoro::Task<> showAccountDeleted(QString message) override
    {
        shown << u"deleted: "_qs + message;
        co_return;
    }
};

struct FakeDeleteAccountDialogs : DeleteAccountDialogs {
    QStringList shown;

    void showToast(QString message) override { shown << u"toast: "_qs + message; }
    void closeDialog() override { shown << u"close"_qs; }
    void showReasonSheet() override { shown << u"reasons"_qs; }
    QCoro::Task<> showMessage(QString message) override
    {
        shown << u"message: "_qs + message;
        co_return;
    }
    QCoro::Task<> showAccountDeleted(QString message) override
    {
        shown << u"deleted: "_qs + message;
        co_return;
    }
};

struct FakeStatementViews : CustomerStatementViews {
    QStringList shown;
    // Unset by default, so chooseCompany answers with no company until a test fills this in.
    std::optional<QString> chosenCompany;
    bool statementAnswer = false;
    // Kept apart from shown, as reloads is, so the order between a statement, a reload and a
    // dialog is not recorded.
    QList<StatementDocumentRequest> opened;
    int reloads = 0;

    QCoro::Task<> showErrorDialog(QString message) override
    {
        shown << u"error: "_qs + message;
        co_return;
    }
    QCoro::Task<std::optional<QString>> chooseCompany(QStringList companies) override
    {
        shown << u"choose: "_qs + companies.join(u", "_qs);
        co_return chosenCompany;
    }
    QCoro::Task<bool> openStatement(StatementDocumentRequest request) override
    {
        opened << request;
        co_return statementAnswer;
    }
    void reloadListing() override { ++reloads; }
};
