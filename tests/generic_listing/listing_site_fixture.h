#pragma once

#include "api/api_calls.h"
#include "listing_controller.h"

#include "fake_listings.h"
#include "fake_site.h"
#include "test_environment.h"

#include <QAbstractItemModelTester>

#include <memory>

/**
 * @class ListingSiteFixture
 * The fake site with its listings for one test program, and a fresh test environment for each test, in
 * which the error dialogs of failing calls close as a user would close them.
 */
class ListingSiteFixture
{
public:
    /// From initTestCase().
    [[nodiscard]] bool start()
    {
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        if (!site.start()) {
            return false;
        }
        addListingEndpoints(site);
        return true;
    }
    /// From init().
    void beginTest()
    {
        environment = std::make_unique<TestEnvironment>();
        environment->closeErrorDialogsWhenShown();
        site.reset();
    }
    /// From cleanup().
    void endTest() { environment.reset(); }

    /// A listing of the site, whose rows a QAbstractItemModelTester checks from the start.
    [[nodiscard]] std::unique_ptr<ListingController> controller(int pageSize,
                                                                const QString &businessObject = QStringLiteral("customer"))
    {
        auto made = std::make_unique<ListingController>(
            std::make_shared<DefaultListingClient>(site.url(), QStringLiteral("token-1"), businessObject),
            std::make_shared<DefaultListingMetaDataClient>(site.url(), QStringLiteral("token-1"), businessObject), pageSize);
        new QAbstractItemModelTester(made->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest, made.get());
        return made;
    }
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> matching;
        for (const RecordedRequest &request : site.requests()) {
            if (request.path == path) {
                matching.append(request);
            }
        }
        return matching;
    }

    FakeSite site;
    std::unique_ptr<TestEnvironment> environment;
};
