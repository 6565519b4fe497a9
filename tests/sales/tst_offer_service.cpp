// The offer service's choice and its calls, and the offers side bar, against the fake site.
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/services/offer_service.h"
#include "pos_v3/transactions/items_offers_cubit.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString ApplyPath = u"/api/method/vexa_pos.api.apply_offer"_s;
const QString UnapplyPath = u"/api/method/vexa_pos.api.unapply_offer"_s;
const QString ItemOffersPath = u"/api/method/vexa_pos.api.get_offer_by_item"_s;

// Built through the form the server sends, so whether the offer is applied follows from its status
// text, as it does for a real answer.
Offer offer(const QString &name, bool appliedOnServer)
{
    OfferOut out;
    out.name = name;
    out.status = appliedOnServer ? u"Applied"_s : u"Available"_s;
    return out.toDomain();
}

// A complete offer in the shape of the item offers answer; only the name and title vary.
QJsonObject offerJson(const QString &name)
{
    return {{u"name"_s, name},        {u"title"_s, name},          {u"description"_s, u""_s},
            {u"status"_s, u"Available"_s}, {u"type"_s, u"Item"_s},  {u"criteria_type"_s, u"Qty"_s},
            {u"discount_type"_s, u"Percent"_s}, {u"discount_percentage"_s, 10}, {u"discount_amount"_s, 0},
            {u"discounted_quantity"_s, 0}, {u"priority"_s, 1}};
}
} // namespace

// The site has no answers of its own here: a test scripts the calls it expects and then reads the
// recorded requests. Two tests leave the network alone, since toggling is local until
// updateOfferStatus() sends the differences.
class TestOfferService : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;

    /// The offer names of the apply and unapply calls, in call order, as "+name" and "-name".
    QStringList sentCalls() const
    {
        QStringList calls;
        for (const RecordedRequest &request : m_site.requests()) {
            // Cuts the body at its quotation marks. In {"invoice":"INV-1","offer_id":"B"} piece 1
            // is invoice, 3 is INV-1, 5 is offer_id and 7 is B, so this holds only while the
            // invoice comes first and no value contains a quote.
            const QString name = request.body.contains("\"offer_id\":\"") ? QString::fromUtf8(request.body).section(u'"', 7, 7) : QString();
            // Every path but the apply one counts as a removal, so this suits only tests that make
            // no other calls.
            calls.append((request.path == ApplyPath ? u"+"_s : u"-"_s) + name);
        }
        return calls;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init() { m_site.reset(); }

    void offersAsTheServerSentThemNeedNoCall()
    {
        QList<Offer> given{offer(u"A"_s, true), offer(u"B"_s, false)};
        OfferService service(given, m_site.url(), u"token"_s);
        QVERIFY(!service.hasOfferChanges());
        // The result lists the failure messages, so an empty list means that nothing failed, here
        // because nothing was sent.
        QCOMPARE(waitForTask(service.updateOfferStatus(u"INV-1"_s)), QStringList());
        QVERIFY(m_site.requests().isEmpty());
        QCOMPARE(service.getAppliedOffers().size(), 1);
        // The service keeps its own list: replacing the caller's does not reach it.
        given.clear();
        QCOMPARE(service.offers().size(), 2);
    }

    void toggleFlipsAndOutsideIsAnError()
    {
        OfferService service({offer(u"A"_s, false)}, m_site.url(), u"token"_s);
        QVERIFY(service.toggleOfferByIndex(0));
        QVERIFY(service.hasOfferChanges());
        // The return value is the new state of the offer: true once chosen, false once taken back.
        QVERIFY(!service.toggleOfferByIndex(0));
        // Changes are measured against the server's status and not by counting toggles, so two
        // toggles leave nothing to send.
        QVERIFY(!service.hasOfferChanges());
        // With one offer, 1 is the first index past the end. A negative index is refused as well
        // and does not count from the back.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, service.toggleOfferByIndex(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, service.toggleOfferByIndex(-1));
    }

    void removalsGoFirstAndEveryFailureIsReported()
    {
        // The answers are used in call order. C stands before D in the list, so C meets the
        // refusal and D the success.
        m_site.script("POST", ApplyPath,
                      {FakeResponse::applicationError(417, u"OfferError"_s, u"Offer C expired"_s), FakeResponse::envelope(QJsonObject{})});
        m_site.script("POST", UnapplyPath, {FakeResponse::envelope(QJsonObject{})});
        // C and D to apply, B to remove, A kept applied and E kept off: no call for those.
        OfferService service({offer(u"A"_s, true), offer(u"C"_s, false), offer(u"B"_s, true), offer(u"D"_s, false),
                              offer(u"E"_s, false)},
                             m_site.url(), u"token"_s);
        // Rows 1, 2 and 3 are C, B and D.
        service.toggleOfferByIndex(1);
        service.toggleOfferByIndex(2);
        service.toggleOfferByIndex(3);
        const QStringList failures = waitForTask(service.updateOfferStatus(u"INV-1"_s));
        // The list holds the server's message, not the offer's name, and the failure of C does not
        // keep D from being sent.
        QCOMPARE(failures, QStringList{u"Offer C expired"_s});
        // B goes first although C stands before it in the list; within the applied offers the list
        // order is kept.
        QCOMPARE(sentCalls(), (QStringList{u"-B"_s, u"+C"_s, u"+D"_s}));
        QCOMPARE(m_site.requests().constFirst().body, R"({"invoice":"INV-1","offer_id":"B"})");
        // The status stays the server's until the next validation brings a new list.
        QVERIFY(service.hasOfferChanges());
        QStringList order;
        for (const Offer &kept : service.offers()) {
            order.append(kept.name);
        }
        // Sent in their own order, the offers keep theirs: a view's row toggles the same offer after a failure.
        QCOMPARE(order, (QStringList{u"A"_s, u"C"_s, u"B"_s, u"D"_s, u"E"_s}));
        // Row 1 is still C, and the local choice has survived the failed call, so this toggle
        // switches it off and returns false.
        QVERIFY(!service.toggleOfferByIndex(1));
        QCOMPARE(service.offers().at(1).name, u"C"_s);
    }

    void sideBarShowsTheItemsOffersAndKeepsAFailureMessage()
    {
        // Set before the database controller exists, so that its files go to the temporary
        // directory.
        setDatabasesPath(m_environment.tempPath());
        POSProfileData profile;
        profile.posProfileId = u"P1"_s;
        // The session supplies the profile: its id P1 is expected in the query below.
        POSSession session(POSOpenShift{u"SHIFT-1"_s, {}, {}}, profile, std::make_shared<POSDatabaseController>(u"offers"_s));
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        // One answer for each of the two loads: first a refusal, then a list with a single offer.
        m_site.script("GET", ItemOffersPath,
                      {FakeResponse::applicationError(417, u"OfferError"_s, u"No offers today"_s),
                       FakeResponse::envelope(QJsonObject{{u"item_code"_s, u"I1"_s},
                                                          {u"available_offers"_s, QJsonArray{offerJson(u"O1"_s)}}})});
        ItemsOffersCubit cubit(session, user);
        // Opened before loading, to show that neither the failed nor the successful load closes
        // the bar.
        cubit.toggleShowOffers();
        QVERIFY(cubit.state().showOffersInSideBar);

        waitForTask(cubit.getItemOffers(u"I1"_s));
        QCOMPARE(cubit.state().getItemOffersStatus, RequestStatus::error);
        QCOMPARE(cubit.state().getItemOffersErrorMessage, u"No offers today"_s);
        const RecordedRequest request = m_site.requests().constFirst();
        // The comparison covers the order of the parameters as well as their values.
        QCOMPARE(request.query, (QList<std::pair<QString, QString>>{{u"pos_profile"_s, u"P1"_s}, {u"item_code"_s, u"I1"_s}}));

        // Created after the failed load, so it counts only the changes of the second one.
        QSignalSpy changes(&cubit, &ItemsOffersCubit::stateChanged);
        waitForTask(cubit.getItemOffers(u"I1"_s));
        QCOMPARE(changes.size(), 2); // loading, then success
        QCOMPARE(cubit.state().getItemOffersStatus, RequestStatus::success);
        QCOMPARE(cubit.state().offers.size(), 1);
        QCOMPARE(cubit.state().offers.constFirst().name, u"O1"_s);
        // The message of the earlier failure outlives the success, so the text alone does not tell
        // whether the last load failed: the status does.
        QCOMPARE(cubit.state().getItemOffersErrorMessage, u"No offers today"_s);
        QVERIFY(cubit.state().showOffersInSideBar);

        cubit.closeOffersList();
        QVERIFY(!cubit.state().showOffersInSideBar);
        // Drops the change made by the first closing. Closing a bar that is already closed must
        // then announce nothing.
        changes.clear();
        cubit.closeOffersList();
        QCOMPARE(changes.size(), 0);
    }
};

QTEST_MAIN(TestOfferService)
#include "tst_offer_service.moc"
