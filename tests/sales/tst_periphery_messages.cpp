/*
 * Pins the JSON that payment entries, lost sales and material transfers are written to and read
 * from. Request models go through written() and are compared with literal text byte for byte,
 * while answers go from literal text through read() and are checked field by field. Answers that
 * lack a required value or hold one of the wrong kind have to throw. The test functions share no
 * mutable state: the one common text is a constant, which the rejection rows alter in copies.
 * Totals over unpaid invoices are checked on the models alone, without JSON.
 */
#include "api/json/json_model.h"
#include "pos_v3/models/loss_of_sale_models.h"
#include "pos_v3/models/material_transfer_models.h"
#include "pos_v3/models/payment_entry_models.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Returns raw bytes, so a comparison also fixes the key order, null as against an empty string,
// and the number format: 80.0 has to come out as 80.
template<typename T>
QByteArray written(const T &model)
{
    return writeJsonModel(model).toJson();
}

// T appears only in the return type, so callers have to name it. Exceptions from parsing the text
// or from filling the model pass straight through, which the rejection tests rely on.
template<typename T>
T read(const QByteArray &text)
{
    return readJsonModel<T>(parseJsonObject(text));
}

// The rejection rows cut exact pieces out of this text, so its spacing and key order matter: a
// piece that no longer matches leaves a valid answer and the row fails because nothing is thrown.
// The first item has a location and no date, the second a date and no location, so one answer
// covers both optional fields.
const QByteArray ValidationJson = R"({"material_request":"MR-1","transfer_status":null,"stock_entry_id":"STE-9",
    "items":[{"item_code":"I1","qty":2,"uom":"Box","picking_location":{"id":"L1","title":"Shelf 1"}},
             {"item_code":"I2","qty":1.5,"uom":"Nos","schedule_date":"2030-01-02"}],
    "pdf":"https://site.example/files/STE-9.pdf"})";
} // namespace

class TestPeripheryMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paymentEntryBodyWritesEveryKeyInOrder()
    {
        // The expected text has the milliseconds and no zone offset, so it does not depend on the
        // time zone of the machine.
        const QDateTime reference(QDate(2030, 1, 2), QTime(10, 20, 30, 400), Qt::LocalTime);
        // The cost center is nullopt here and an empty string in the second entry: the first has
        // to be written as null, the second as "". The reference number and the print format type
        // are not passed, so make() supplies them.
        const auto deposit = SubmitPaymentEntryIn::make(u"P1"_s, u"Cash"_s, u"C1"_s, POSPaymentMode::Receive, 125.5,
                                                        reference, u"PRJ"_s, std::nullopt, u"SH-1"_s, {});
        QCOMPARE(written(deposit),
                 R"({"pos_profile":"P1","mode_of_payment":"Cash","customer":"C1","mode":"Receive",)"
                 R"("print_format_type":"desktop","total_amount":125.5,"reference_number":"",)"
                 R"("reference_date":"2030-01-02T10:20:30.400","project":"PRJ","cost_center":null,)"
                 R"("open_shift":"SH-1","sales_invoices":[]})");

        const auto allocated = SubmitPaymentEntryIn::make(
            u"P1"_s, u"Bank"_s, u"C1"_s, POSPaymentMode::Pay, 80, reference, u""_s, u""_s, u"SH-1"_s,
            {{u"INV-1"_s, 30}, {u"INV-2"_s, 50}});
        QCOMPARE(written(allocated),
                 R"({"pos_profile":"P1","mode_of_payment":"Bank","customer":"C1","mode":"Pay",)"
                 R"("print_format_type":"desktop","total_amount":80,"reference_number":"",)"
                 R"("reference_date":"2030-01-02T10:20:30.400","project":"","cost_center":"","open_shift":"SH-1",)"
                 R"("sales_invoices":[{"id":"INV-1","allocated_amount":30},{"id":"INV-2","allocated_amount":50}]})");
    }

    void paymentEntryAnswersRead()
    {
        const auto receipt = read<SubmitPaymentEntryOut>(
            R"({"payment_entry_id":"PE-1","receipt":"<html/>","payment_entry_print_format_desktop":"/files/PE-1.pdf"})");
        QCOMPARE(receipt.toDomainModel(),
                 (POSPaymentEntryReceipt{u"PE-1"_s, u"<html/>"_s, QUrl(u"/files/PE-1.pdf"_s)}));
        QCOMPARE(written(receipt),
                 R"({"payment_entry_id":"PE-1","receipt":"<html/>","payment_entry_print_format_desktop":"/files/PE-1.pdf"})");

        // The print format address may be left out and then reads as nullopt; the receipt may not,
        // as the last check of this function shows.
        const auto withoutAddress = read<SubmitPaymentEntryOut>(R"({"payment_entry_id":"PE-2","receipt":"r"})");
        QCOMPARE(withoutAddress.toDomainModel().printFormatDesktop, std::nullopt);

        const auto master = read<POSPaymentEntryMasterDataOutputModel>(
            R"({"currency":{"id":"SAR","title":"Riyal"},
                "modes_of_payment":[{"id":"Cash","title":"Cash","allow_in_returns":true,"type":"Cash","needs_reference":false},
                                    {"id":"Cheque","title":"Cheque","allow_in_returns":false,"type":"Bank","needs_reference":true}],
                "projects":[{"id":"PRJ","title":"Project"}],"cost_centers":[]})")
                                .toDomainModel();
        QCOMPARE(master.currency.id, u"SAR"_s);
        QCOMPARE(master.modesOfPayment.size(), 2);
        QCOMPARE(master.modesOfPayment.at(1).id, u"Cheque"_s);
        QVERIFY(master.modesOfPayment.at(1).needsReference);
        // The answer has no amount for a payment mode, so it has to start at zero.
        QCOMPARE(master.modesOfPayment.at(1).amount, 0.0);
        QCOMPARE(master.projects, (QList<TitledItem>{{u"PRJ"_s, u"Project"_s}}));

        // The currency has neither id nor title and cost_centers is absent. Catching
        // std::exception leaves the concrete type open.
        QVERIFY_THROWS_EXCEPTION(std::exception, read<POSPaymentEntryMasterDataOutputModel>(
                                                     R"({"currency":{},"modes_of_payment":[],"projects":[]})"));
        QVERIFY_THROWS_EXCEPTION(std::exception, read<SubmitPaymentEntryOut>(R"({"payment_entry_id":"PE-1"})"));
    }

    void totalAllocatedAmount_data()
    {
        QTest::addColumn<QList<double>>("allocations");
        QTest::addColumn<double>("total");
        QTest::newRow("no invoices") << QList<double>{} << 0.0;
        // The sign is dropped after adding: 30 - 50 = -20 gives 20, not the 80 that adding
        // absolute values would give.
        QTest::newRow("absolute value of the sum") << QList<double>{30, -50} << 20.0;
        QTest::newRow("positive") << QList<double>{10.25, 5} << 15.25;
    }
    void totalAllocatedAmount()
    {
        QFETCH(QList<double>, allocations);
        QFETCH(double, total);
        QList<POSUnpaidInvoice> invoices;
        for (const double amount : allocations) {
            // The outstanding 100 must not influence the total, which counts allocations alone.
            POSUnpaidInvoice invoice(QDateTime(), u"INV"_s, u"/app/inv"_s, u"INV"_s, 100);
            invoice.allocatedAmount->setValue(amount);
            invoices.append(invoice);
        }
        QCOMPARE(POSUnpaidInvoicesExtensions::totalAllocatedAmount(invoices), total);
    }

    void unpaidInvoiceCopiesShareTheAllocation()
    {
        const POSUnpaidInvoice invoice(QDateTime(QDate(2030, 1, 1), QTime(0, 0)), u"INV-1"_s, u"/inv/1"_s,
                                       u"INV-1"_s, 70);
        // The list takes its copy before the allocation is set. The 40 set on the original is
        // still found through the list, because both copies point to the same allocation value.
        const QList<POSUnpaidInvoice> list{invoice};
        invoice.allocatedAmount->setValue(40);
        QCOMPARE(POSUnpaidInvoicesExtensions::totalAllocatedAmount(list), 40.0);
        QCOMPARE(invoice.title, std::optional<QString>(u"INV-1"_s));
        QCOMPARE(invoice.outstandingAmount, 70.0);
    }

    void lossOfSaleBody()
    {
        QCOMPARE(written(LossOfSaleIn{u"I1"_s, 2.5, u"R1"_s, u""_s}),
                 R"({"item":"I1","qty":2.5,"reason":"R1","description":""})");
        // Unset values are written as null, and the spaces around the description are kept.
        QCOMPARE(written(LossOfSaleIn{std::nullopt, std::nullopt, u"R2"_s, u"  out of stock "_s}),
                 R"({"item":null,"qty":null,"reason":"R2","description":"  out of stock "})");
        QCOMPARE(read<LossOfSalesReasonsOut>(R"({"reasons":[{"id":"R1","title":"Price"}]})").reasons,
                 (QList<TitledItem>{{u"R1"_s, u"Price"_s}}));
    }

    void materialTransferBodies()
    {
        const ValidateMaterialRequestIn first{u"MR-1"_s, u"P1"_s, std::nullopt, u"Outward"_s,
                                              {{u"I1"_s, 2, u"L1"_s}, {u"I2"_s, 1.5, std::nullopt}}};
        QCOMPARE(written(first),
                 R"({"material_request":"MR-1","pos_profile":"P1","stock_entry":null,"transfer_type":"Outward",)"
                 R"("items":[{"item_code":"I1","qty":2,"picking_location":"L1"},)"
                 R"({"item_code":"I2","qty":1.5,"picking_location":null}]})");
        // Starts from a copy, so the request and the profile stay as they were and the changed
        // fields alone differ. An emptied item list has to be written as [], not null.
        ValidateMaterialRequestIn again = first;
        again.stockEntry = u"STE-9"_s;
        again.transferType = u"Inward"_s;
        again.items = {};
        QCOMPARE(written(again),
                 R"({"material_request":"MR-1","pos_profile":"P1","stock_entry":"STE-9","transfer_type":"Inward","items":[]})");
        QCOMPARE(written(SubmitMaterialTransferIn{u"MR-1"_s, u"P1"_s, u"STE-9"_s}),
                 R"({"material_request":"MR-1","pos_profile":"P1","stock_entry":"STE-9"})");
    }

    void materialTransferAnswer()
    {
        const auto answer = read<ValidateMaterialRequestOut>(ValidationJson);
        QCOMPARE(answer.materialRequest, u"MR-1"_s);
        QCOMPARE(answer.transferStatus, std::nullopt);
        QCOMPARE(answer.stockEntryId, u"STE-9"_s);
        QCOMPARE(answer.pdf, QUrl(u"https://site.example/files/STE-9.pdf"_s));
        QCOMPARE(answer.items.size(), 2);
        // The answer gives a location as id and title, whereas the request above sends the bare
        // id.
        QCOMPARE(answer.items.at(0).pickingLocation, (TitledItem{u"L1"_s, u"Shelf 1"_s}));
        QCOMPARE(answer.items.at(0).scheduleDate, std::nullopt);
        QCOMPARE(answer.items.at(1).pickingLocation, std::nullopt);
        QCOMPARE(answer.items.at(1).scheduleDate, u"2030-01-02"_s);
    }

    void materialTransferAnswerRejected_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The opening bracket in the host is never closed, which makes the address invalid for
        // QUrl. The constant is copied first because replace() changes the array it is called on.
        QTest::newRow("pdf not an address")
            << QByteArray(ValidationJson).replace("https://site.example/files/STE-9.pdf", "http://[bad");
        QTest::newRow("stock entry missing") << QByteArray(ValidationJson).replace(R"("stock_entry_id":"STE-9",)", "");
        // Matches the first item alone, as the second has 1.5. A number in quotes must be refused,
        // not converted.
        QTest::newRow("quantity as text") << QByteArray(ValidationJson).replace(R"("qty":2,)", R"("qty":"2",)");
        QTest::newRow("location without title")
            << QByteArray(ValidationJson).replace(R"(,"title":"Shelf 1")", "");
    }
    void materialTransferAnswerRejected()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(std::exception, read<ValidateMaterialRequestOut>(text));
    }
};

QTEST_GUILESS_MAIN(TestPeripheryMessages)
#include "tst_periphery_messages.moc"
