// Account deletion and the contact form against the fake site: the deletion flow of the side menu,
// its dates in one time zone, and the contact message.
#include "contact_us/contact_us_cubit.h"
#include "delete_account/account_deletion_dates.h"
#include "delete_account/delete_account_cubit.h"

#include "app/core/app_dialogs.h"
#include "app/core/application.h"

#include "account_endpoints.h"
#include "fake_site.h"
#include "home_fakes.h"
#include "memory_secure_store.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

// Lets a FakeResponse travel in a QVariant, which addColumn and QFETCH need for the "answer"
// column of the contact failures.
Q_DECLARE_METATYPE(FakeResponse)

namespace
{
// The desk, the sign-in and the expected Authorization header share this one value.
const QString Token = u"token account-key:account-secret"_s;
}

// One signed-in session, one site and one desk serve the whole run. Qt Test calls init() before
// each test function and data row, which clears the recorded requests, the dialog log and the
// pending deletion. A test that installs its own desk or ends the session has to restore the
// shared one before it returns.
class TestAccount : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    MemorySecureStore m_secureStore;
    FakeSite m_site;
    FakeAccountDesk m_desk{{.token = Token, .reasons = {u"Moving"_s, u"Other"_s}}};
    FakeDeleteAccountDialogs m_dialogs;
    QDateTime m_now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));

    // The cubit takes the session current at this call, so a test that wants a stored deletion
    // date must store it first. The clock is a callback that reads m_now each time, so a later
    // change of m_now reaches a cubit already made.
    std::unique_ptr<DeleteAccountCubit> makeCubit()
    {
        return std::make_unique<DeleteAccountCubit>(UserSessionData::of(), m_dialogs, [this] { return m_now; });
    }

    // Matches the end of the path, so a bare method name such as "contact_us" finds
    // "/api/method/vexa_pos.api.contact_us". The order of arrival is kept.
    QList<RecordedRequest> requestsTo(const QString &name) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path.endsWith(name)) {
                found << request;
            }
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Three hours east of UTC: a UTC moment late in the day falls on the next local day.
        qputenv("TZ", "<+03>-3");
        // POSIX writes the offset with its sign reversed, so -3 means three hours ahead of UTC.
        // The C library has to reread the variable before the tests convert dates, otherwise the
        // expected days would depend on the machine.
        tzset();
        m_environment.closeErrorDialogsWhenShown();
        QVERIFY(m_site.start());
        m_desk.install(m_site);
        // Comes after start(), since the session is given the site's URL, and before the first
        // init(), which already uses the session.
        waitForTask(m_environment.application().logIn(u"account@example.com"_s, u"Account User"_s, m_site.url(), Token,
                                                      u"account"_s));
    }

    void init()
    {
        m_site.clearRequests();
        m_dialogs.shown.clear();
        // A pending deletion lives in two places, on the desk and in the session. Both are
        // cleared, because a stored date alone makes a new cubit start as DeletionRequested.
        m_desk.setPendingDeletion(std::nullopt);
        waitForTask(UserSessionData::of()->removeWillDeleteAt());
    }

    void theDayOfDeletionIsOneLocalDay_data()
    {
        QTest::addColumn<QString>("willDeleteAt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("come");
        const auto local = [](int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        // The stored text is UTC and now is local. Here 1 February is past 31 January although 1
        // is less than 31, so comparing days of the month alone would fail; the next-year row does
        // the same for months.
        QTest::newRow("a later month with a smaller day") << u"2026-01-31 10:00:00"_s << local(2026, 2, 1, 8) << true;
        QTest::newRow("the day before") << u"2026-01-31 10:00:00"_s << local(2026, 1, 30, 23) << false;
        QTest::newRow("the next year") << u"2026-12-31 10:00:00"_s << local(2027, 1, 5, 8) << true;
        // 20:00 UTC is 23:00 local on the 31st. At 08:00 that day the answer is already yes: the
        // day counts, not the hour.
        QTest::newRow("later on the same day") << u"2026-01-31 20:00:00"_s << local(2026, 1, 31, 8) << true;
        // 22:30 UTC plus three hours is 01:30 on 1 February, so 23:00 on 31 January is still too
        // early, and the next row's midnight is enough, 90 minutes before the exact moment.
        QTest::newRow("late UTC is the next local day") << u"2026-01-31 22:30:00"_s << local(2026, 1, 31, 23) << false;
        QTest::newRow("reached in local time") << u"2026-01-31 22:30:00"_s << local(2026, 2, 1, 0) << true;
        // A date that cannot be parsed never counts as reached, however late now is.
        QTest::newRow("unreadable") << u"soon"_s << local(2030, 1, 1, 0) << false;
    }

    void theDayOfDeletionIsOneLocalDay()
    {
        QFETCH(QString, willDeleteAt);
        QFETCH(QDateTime, now);
        QFETCH(bool, come);
        QCOMPARE(AccountDeletionDates::dayHasCome(willDeleteAt, now), come);
    }

    void menuAndNoticesShowTheSameLocalDay()
    {
        const QString late = u"2026-01-31 22:30:00"_s;
        QCOMPARE(AccountDeletionDates::menuSubtitle(late), u"Your account will be deleted on Sun, 1 Feb 2026 @ 1:30 AM"_s);
        QCOMPARE(AccountDeletionDates::requestedNotice(late), u"Your account will be deleted on Sun, 1 Feb 2026"_s);
        // Text that is no date is shown as it came instead of being dropped.
        QCOMPARE(AccountDeletionDates::menuSubtitle(u"soon"_s), u"Your account will be deleted on soon"_s);
    }

    void aRequestWithAReasonStoresTheDateAndACancellationRemovesIt()
    {
        auto cubit = makeCubit();
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::Initial);
        QVERIFY(!cubit->showsCancelEntry());
        QCOMPARE(cubit->confirmationText(), u"Account User, are you sure you want to delete your account?"_s);

        waitForTask(cubit->getMasterData());
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::MasterDataLoaded);
        QCOMPARE(cubit->state().reasons(), (QStringList{u"Moving"_s, u"Other"_s}));
        // The order matters: the confirmation dialog closes before the reason sheet opens.
        QCOMPARE(m_dialogs.shown, (QStringList{u"close"_s, u"reasons"_s}));

        // No reason chosen: refused before anything is sent.
        waitForTask(cubit->requestUserDeletion());
        QCOMPARE(m_dialogs.shown.constLast(), u"toast: Please select a reason"_s);
        QVERIFY(requestsTo(u"request_user_deletion"_s).isEmpty());

        cubit->updateSelectedReason(u"Other"_s);
        waitForTask(cubit->requestUserDeletion());
        const QList<RecordedRequest> sent = requestsTo(u"request_user_deletion"_s);
        QCOMPARE(sent.size(), qsizetype(1));
        QCOMPARE(sent.constFirst().body, R"({"reason":"Other"})"_ba);
        QCOMPARE(sent.constFirst().header("Authorization"), Token.toUtf8());
        // The session stores exactly the text the desk holds, not a reformatted date.
        QCOMPARE(UserSessionData::of()->willDeleteAt, m_desk.pendingDeletion());
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::DeletionRequested);
        QVERIFY(cubit->showsCancelEntry());
        QVERIFY(cubit->cancelEntrySubtitle().startsWith(u"Your account will be deleted on "_s));
        QVERIFY2(m_dialogs.shown.constLast().startsWith(u"message: Your account will be deleted on "_s),
                 qPrintable(m_dialogs.shown.constLast()));

        waitForTask(cubit->cancelUserDeletion());
        QCOMPARE(UserSessionData::of()->willDeleteAt, std::nullopt);
        QCOMPARE(m_desk.pendingDeletion(), std::nullopt);
        // Compares the whole state with a fresh one, so loaded reasons and the selected reason
        // must be gone too, not only the kind.
        QCOMPARE(cubit->state(), DeleteAccountState());
        QVERIFY(!cubit->showsCancelEntry());
        QCOMPARE(m_dialogs.shown.constLast(), u"message: Your deletion request was cancelled"_s);
    }

    // With an empty list of reasons there is nothing to choose, so getMasterData() itself goes on
    // to send the request and the sheet is never shown.
    void withoutReasonsTheRequestGoesAtOnceWithAnEmptyReason()
    {
        FakeAccountDesk noReasons({.token = Token});
        noReasons.install(m_site);
        auto cubit = makeCubit();
        waitForTask(cubit->getMasterData());
        QCOMPARE(requestsTo(u"request_user_deletion"_s).constFirst().body, R"({"reason":""})"_ba);
        QVERIFY(!m_dialogs.shown.contains(u"reasons"_s));
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::DeletionRequested);
        // The local desk ends with this function, so the shared one takes over the site's
        // endpoints again.
        m_desk.install(m_site);
    }

    // Each scripted error is used up by one request: after the failed load, the second
    // getMasterData() gets the desk's normal answer. That lets one cubit go from a failed load to
    // a failed request.
    void failuresAreShownAndChangeNothing()
    {
        // Loading fails: the server's message in the error slot, the dialog stays.
        m_site.script("GET", u"/api/method/vexa_pos.api.get_user_deletion_master_data"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Deletion is closed"_s)});
        auto cubit = makeCubit();
        waitForTask(cubit->getMasterData());
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::Initial);
        QVERIFY(cubit->state().showsError());
        QCOMPARE(cubit->state().errorTextShown(), u"Deletion is closed"_s);
        QVERIFY(!cubit->state().isLoading);
        QVERIFY(m_dialogs.shown.isEmpty());

        // The request fails: a toast, the sheet stays, nothing stored.
        waitForTask(cubit->getMasterData());
        cubit->updateSelectedReason(u"Moving"_s);
        m_site.script("POST", u"/api/method/vexa_pos.api.request_user_deletion"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Try later"_s)});
        waitForTask(cubit->requestUserDeletion());
        QCOMPARE(m_dialogs.shown.constLast(), u"toast: Try later"_s);
        QCOMPARE(cubit->state().kind, DeleteAccountState::Kind::MasterDataLoaded);
        // The choice survives the failure, so the user can submit again without picking a reason
        // anew.
        QCOMPARE(cubit->state().selectedReasonText(), u"Moving"_s);
        QCOMPARE(UserSessionData::of()->willDeleteAt, std::nullopt);

        // A failed cancellation keeps the pending deletion and its entry.
        m_desk.setPendingDeletion(u"2026-04-01 10:00:00"_s);
        // Stored before the next cubit is made, because its first state follows from the session's
        // date.
        waitForTask(UserSessionData::of()->updateWillDeleteAt(u"2026-04-01 10:00:00"_s));
        auto pending = makeCubit();
        QCOMPARE(pending->state().kind, DeleteAccountState::Kind::DeletionRequested);
        m_site.script("POST", u"/api/method/vexa_pos.api.cancel_user_deletion"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Too late"_s)});
        waitForTask(pending->cancelUserDeletion());
        QCOMPARE(m_dialogs.shown.constLast(), u"toast: Too late"_s);
        QVERIFY(pending->showsCancelEntry());
        QCOMPARE(UserSessionData::of()->willDeleteAt, std::optional(u"2026-04-01 10:00:00"_s));
    }

    // With zero days of waiting the date falls on today, so the cubit's clock has to stand at the
    // real time for the day to have come. The desk has no reasons, so loading leads straight
    // through the request to the notice and the sign-out.
    void aDeletionDatedTodaySignsOutAtOnce()
    {
        FakeAccountDesk immediate({.token = Token, .deleteAfterDays = 0});
        immediate.install(m_site);
        m_now = QDateTime::currentDateTime();
        auto cubit = makeCubit();
        waitForTask(cubit->getMasterData());
        QVERIFY2(m_dialogs.shown.constLast().startsWith(u"deleted: "_s), qPrintable(m_dialogs.shown.join(u" | "_s)));
        QCOMPARE(m_environment.application().currentSession(), nullptr);
        m_desk.install(m_site);
        // The flow ended the session, and the next init() needs one to clear its deletion date.
        waitForTask(m_environment.application().logIn(u"account@example.com"_s, u"Account User"_s, m_site.url(), Token,
                                                      u"account"_s));
    }

    void contactMessageIsSentWithoutTokenAndTrimmed()
    {
        ContactUsCubit cubit(m_site.url(), u"account@example.com"_s);
        QCOMPARE(cubit.typeTitles(), (QStringList{u"Inquiry"_s, u"Suggestion"_s, u"Complaint"_s}));
        QCOMPARE(cubit.selectedTypeIndex(), -1);
        cubit.setTitle(u"   "_s);
        cubit.setDescription(u"  The printer jams \n"_s);
        // A title outside the list selects nothing, so the form still lacks a type.
        cubit.selectTypeTitle(u"Nonsense"_s);
        QVERIFY(!cubit.state().isEnabled());
        // A submit while the form is incomplete returns false and sends nothing; the count of one
        // request further down confirms it.
        QVERIFY(!waitForTask(cubit.submitMessage()));
        cubit.selectTypeTitle(u"Complaint"_s);
        QCOMPARE(cubit.selectedTypeIndex(), 2);
        // A title of spaces counts as empty, so choosing a type is not enough yet.
        QVERIFY(!cubit.state().isEnabled());
        cubit.setTitle(u" Printer "_s);
        QVERIFY(cubit.state().isEnabled());

        QVERIFY(waitForTask(cubit.submitMessage()));
        const QList<RecordedRequest> sent = requestsTo(u"contact_us"_s);
        QCOMPARE(sent.size(), qsizetype(1));
        // Compared byte for byte, which fixes the order of the keys as well as the trimming: "
        // The printer jams \n" arrives as "The printer jams".
        QCOMPARE(sent.constFirst().body,
                 R"({"email":"account@example.com","type":"Complaint","title":"Printer","details":"The printer jams"})"_ba);
        // The header is absent even though a session with a token is signed in.
        QVERIFY(sent.constFirst().header("Authorization").isEmpty());
        QCOMPARE(m_desk.messages().size(), qsizetype(1));
    }

    void contactFailuresOpenTheErrorDialog_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("the server's error") << FakeResponse::applicationError(417, u"ValidationError"_s, u"Busy"_s)
                                            << u"Busy"_s;
        // An envelope that reports no error but carries null data still counts as a failure, with
        // a general message in place of the server's.
        QTest::newRow("no data") << FakeResponse::envelope(QJsonValue()) << u"The server sent an unexpected answer. Please try again."_s;
    }

    void contactFailuresOpenTheErrorDialog()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        m_site.script("POST", u"/api/method/vexa_pos.api.contact_us"_s, {answer});
        ContactUsCubit cubit(m_site.url(), u"account@example.com"_s);
        cubit.selectTypeTitle(u"Inquiry"_s);
        cubit.setTitle(u"T"_s);
        cubit.setDescription(u"D"_s);
        // The spy must exist before the submit, or the signal would be missed.
        QSignalSpy errors(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        QVERIFY(!waitForTask(cubit.submitMessage()));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(1).toString(), message);
        // The typed text stays after a failure, so the message can be sent again.
        QCOMPARE(cubit.state().title, u"T"_s);
    }
};

// The test class is declared in a source file, so its moc output is included right after this; Qt
// Test finds the slots through that meta-object.
QTEST_MAIN(TestAccount)
#include "tst_account.moc"
