/*
 * Checks which observables the checkout states share and which they make anew as a sale moves from
 * loaded to created to submitted. Each test builds a LoadedState from a short list of payment
 * methods and derives the next state from it. Comparing the pointers shows whether two states hold
 * the same observable, while comparing value() shows only that the contents agree, so several
 * checks need both.
 */
#include "pos_v3/transactions/sales_transaction_states.h"

#include "app/core/app_localizations.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Numbers the methods from 1 in the order of the amounts: {50, 25.5} gives PM-1 with 50 and PM-2
// with 25.5.
std::shared_ptr<PaymentMethodList> paymentMethods(std::initializer_list<double> amounts)
{
    auto list = std::make_shared<PaymentMethodList>();
    int n = 0;
    for (double amount : amounts) {
        auto method = std::make_shared<LocalizedObject>();
        method->id = u"PM-%1"_s.arg(++n);
        method->title = u"Method %1"_s.arg(n);
        method->amount = amount;
        list->append(method);
    }
    return list;
}

POSProfileData profile()
{
    POSProfileData data;
    data.posProfileId = u"POS-1"_s;
    return data;
}
} // namespace

class TestTransactionStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadedStateSelectsTheFirstMethod()
    {
        const auto methods = paymentMethods({0, 0});
        const LoadedState state(profile(), methods);
        QCOMPARE(state.selectedPaymentMethod->value(), methods->at(0));
        QCOMPARE(state.customerBalance->value(), POSCustomerBalance());
        QVERIFY(!state.contracting->value());
        QVERIFY(!state.amountAssigned);
        QVERIFY(!state.busy->value() && !state.validating->value() && !state.errorMessage->value());
    }

    void cleanCopyZeroesTheSharedAmounts()
    {
        const auto methods = paymentMethods({50, 25.5});
        const LoadedState state(profile(), methods);
        const auto clean = state.cleanCopy();
        // Both states point to one list, so the zeroing reaches the methods of the original state
        // too; the loop below reads them through the original.
        QCOMPARE(clean->paymentMethods, state.paymentMethods);
        for (const auto &method : *state.paymentMethods) {
            QCOMPARE(method->amount, 0.0);
        }
        QCOMPARE(clean->profileData->posProfileId, u"POS-1"_s);
        QVERIFY(clean->customerBalance != state.customerBalance);
    }

    void copySharesTheObservables()
    {
        LoadedState state(profile(), paymentMethods({0}));
        // Both flags are set away from their defaults, so that the copy is seen to start with its
        // own false values.
        state.amountAssigned = true;
        state.busy->setValue(true);
        const auto copy = TransactionCheckoutState::copy(state);
        QCOMPARE(copy->typeName(), u"TransactionCheckoutState"_s);
        QVERIFY(!copy->amountAssigned);
        QVERIFY(!copy->busy->value());

        // The spy watches the original while the copy is written to; one signal here means both
        // hold the same observable.
        QSignalSpy changed(state.customerBalance.get(), &ObservableBase::changed);
        copy->customerBalance->setValue(POSCustomerBalance::of(u"Co"_s, 10, 100, 0));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(state.customerBalance->value().totalUnpaid, 10.0);
        QCOMPARE(copy->selectedPaymentMethod, state.selectedPaymentMethod);
        QCOMPARE(copy->contracting, state.contracting);
    }

    void createdAndSubmittedStatesStartAfreshWithTheCreditFiguresKept()
    {
        TestEnvironment environment;
        const auto methods = paymentMethods({0, 0});
        LoadedState loaded(profile(), methods);
        // The second method is chosen so that the return to the first one in the created state is
        // visible.
        loaded.selectedPaymentMethod->setValue(methods->at(1));
        loaded.customerBalance->setValue(POSCustomerBalance::of(std::nullopt, 40, 100, 0));
        loaded.contracting->setValue(POSContracting{u"C"_s, std::nullopt});

        POSTransaction transaction;
        const auto created = TransactionCreatedState::fromState(loaded, transaction);
        QCOMPARE(created->selectedPaymentMethod->value(), methods->at(0));
        QVERIFY(!created->contracting->value());
        QCOMPARE(created->customerBalance->value().totalUnpaid, 40.0);
        // The figure of 40 is carried over by value, so a later change in one state does not reach
        // the other.
        QVERIFY(created->customerBalance != loaded.customerBalance);

        const auto submitted = TransactionSubmittedState::fromState(*created, u"/tmp/invoice.pdf"_s);
        QCOMPARE(submitted->printCount->value(), 0);
        // The credit figures stay what the server answered, in an observable of the new state's own.
        QCOMPARE(submitted->customerBalance->value(), created->customerBalance->value());
        QVERIFY(submitted->customerBalance != created->customerBalance);
        QCOMPARE(submitted->invoicePdfPath, std::optional(u"/tmp/invoice.pdf"_s));
        QCOMPARE(submitted->printLabel(), environment.localizations().translate(u"print"_s));
        // The label depends on the print count: 0 reads as print, 1 as reprint.
        submitted->printCount->setValue(1);
        QCOMPARE(submitted->printLabel(), environment.localizations().translate(u"reprint"_s));
    }
};

QTEST_GUILESS_MAIN(TestTransactionStates)
#include "tst_transaction_states.moc"
