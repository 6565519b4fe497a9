// Saves 20,000 customers (a phone, an e-mail, an address and ZATCA settings with a buyer id each) in
// pages of 1,000 through the customer repository, as the master-data download does, into a fresh site
// database; then saves the same pages once more, as a later refresh finds every row stored. Prints
// both times and the page times of the first and the last page.
//
// Usage: customer_pages [--smoke]   (--smoke: 200 customers in pages of 100)

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
/// The customers, saved in pages.
struct Size {
    int customers = 20'000;
    int pageSize = 1'000;
};
/// Rows each customer stores: the customer, a phone, an e-mail, an address, ZATCA settings, a buyer id.
constexpr int RowsPerCustomer = 6;

POSCustomer makeCustomer(int index)
{
    POSCustomer customer;
    customer.id = u"CUST-%1"_s.arg(index, 5, 10, QChar(u'0'));
    customer.title = u"Customer %1"_s.arg(index);
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.phone = u"+96650%1"_s.arg(index, 7, 10, QChar(u'0'));
    customer.email = u"customer%1@example.com"_s.arg(index);
    customer.creditLimit = 1000;
    customer.mobileNumbers = QList<POSCustomerPhone>{{u"+96655%1"_s.arg(index, 7, 10, QChar(u'0'))}};
    customer.emails = QList<POSCustomerEmail>{{customer.id, u"other%1@example.com"_s.arg(index)}};
    const QString addressId = customer.id + u"-Billing"_s;
    customer.addresses = QList<CustomerAddress>{{addressId, customer.id, {u"SA"_s, u"Saudi Arabia"_s, u"sa"_s},
                                                 u"Riyadh"_s, std::nullopt, u"Billing"_s, customer.title,
                                                 u"Street %1"_s.arg(index), std::nullopt, std::nullopt, std::nullopt}};
    customer.zatcaConfig = CustomerZatcaConfig{customer.id, addressId, u"3000%1"_s.arg(index, 11, 10, QChar(u'0')),
                                               {{customer.id, u"CRN"_s, u"Commercial Registration"_s,
                                                 u"CR-%1"_s.arg(index)}}};
    return customer;
}

void run(QCoro::Task<> task)
{
    std::exception_ptr error;
    [](QCoro::Task<> inner, std::exception_ptr &failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
    }(std::move(task), error);
    if (error) {
        std::rethrow_exception(error);
    }
}

struct PassTimes {
    double total = 0;
    double firstPage = 0;
    double lastPage = 0;
};

PassTimes savePages(POSCustomerRepository &repository, const std::vector<QList<POSCustomer>> &pages)
{
    PassTimes times;
    for (size_t index = 0; index < pages.size(); ++index) {
        QElapsedTimer timer;
        timer.start();
        run(repository.saveCustomers(pages[index]));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        times.total += seconds;
        (index == 0 ? times.firstPage : times.lastPage) = seconds;
    }
    return times;
}

void print(const char *name, int customerCount, const PassTimes &times)
{
    std::printf("%-10s %8.2f s  %9.0f rows/s  first page %7.1f ms, last page %7.1f ms\n", name, times.total,
                double(customerCount * RowsPerCustomer) / times.total, times.firstPage * 1e3, times.lastPage * 1e3);
}
} // namespace

int main(int argc, char **argv)
{
    const Size size = smokeRun(argc, argv) ? Size{.customers = 200, .pageSize = 100} : Size{};
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    std::vector<QList<POSCustomer>> pages;
    for (int first = 1; first <= size.customers; first += size.pageSize) {
        QList<POSCustomer> page;
        for (int index = first; index < first + size.pageSize; ++index) {
            page.append(makeCustomer(index));
        }
        pages.push_back(std::move(page));
    }
    try {
        POSCustomerRepository repository(POSDatabase::open(dir.filePath(u"POS-bench.db"_s), posMigrations()));
        std::printf("customer pages: %d customers in pages of %d, %d rows each\n", size.customers,
                    size.pageSize, RowsPerCustomer);
        print("download", size.customers, savePages(repository, pages));
        print("refresh", size.customers, savePages(repository, pages));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
