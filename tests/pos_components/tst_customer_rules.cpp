// The customer form's rules: what is valid, which rows a stored customer starts with, the buyer ids an
// edit keeps, and the avatar's picture.
#include "pos_v3/components/customers/customer_form_rules.h"
#include "pos_v3/components/customers/person_selector.h"

#include "listing_models.h"

#include "test_environment.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
using Message = std::optional<QString>;

// The phone stays an optional, so a test can tell a customer without a phone (nullopt) from one
// whose phone is stored as an empty string. The rules treat the two cases apart for e-mails.
POSCustomer customerWithPhones(std::optional<QString> primary, QStringList others)
{
    POSCustomer customer;
    customer.id = u"CUST-1"_s;
    customer.title = u"Amal Saleh"_s;
    customer.phone = std::move(primary);
    // The optional needs a list in it before the loop appends through it. Without others it stays
    // an empty list, not nullopt.
    customer.mobileNumbers = QList<POSCustomerPhone>();
    for (const QString &other : others) {
        customer.mobileNumbers->append({other});
    }
    return customer;
}

// The type name is looked up from the code, so a fixture cannot carry a name that contradicts its
// code. The customer id matches the one customerWithPhones sets.
CustomerZatcaBuyersIds buyerId(const QString &code, const QString &value)
{
    return {u"CUST-1"_s, code, getTypeNameByCode(code), value};
}

// Puts the VAT number into the ZATCA settings alone and leaves customer.vatNumber unset, which
// lets a test see whether an edit fills the second place too.
POSCustomer customerWithIds(QList<CustomerZatcaBuyersIds> ids, std::optional<QString> vat = std::nullopt)
{
    POSCustomer customer = customerWithPhones(u"+966501234567"_s, {});
    customer.zatcaConfig = CustomerZatcaConfig{u"CUST-1"_s, u"ADDR-1"_s, vat, std::move(ids)};
    return customer;
}

// Flattens each id to code=value, so one comparison covers both content and order. Type names are
// left out and have to be compared on their own.
QStringList codesOf(const QList<CustomerZatcaBuyersIds> &ids)
{
    QStringList codes;
    for (const auto &id : ids) {
        codes.append(id.typeCode + u'=' + id.value);
    }
    return codes;
}

/// The field texts with one field of the type filled.
QStringList textsWith(const QList<ZatcaIdField> &fields, const QString &code, const QString &value)
{
    // The result runs parallel to the fields: text i belongs to field i, which is how the rules
    // receive the two lists. A code that no field has changes nothing and returns the initial
    // values.
    QStringList texts;
    for (const ZatcaIdField &field : fields) {
        texts.append(field.typeCode == code ? value : field.initialValue);
    }
    return texts;
}
} // namespace

Q_DECLARE_METATYPE(Message)

class TestCustomerRules : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void vatNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Message>("message");
        // A message means the text is refused; a default Message() is nullopt and means it is
        // accepted.
        const Message invalid = u"invalid_vat_number"_s;
        // The VAT number is optional, so leaving it out is no error.
        QTest::newRow("empty") << QString() << Message();
        QTest::newRow("fifteen digits, 3 at both ends") << u"300000000000003"_s << Message();
        QTest::newRow("fourteen digits") << u"30000000000003"_s << invalid;
        QTest::newRow("sixteen digits") << u"3000000000000003"_s << invalid;
        QTest::newRow("another first digit") << u"100000000000003"_s << invalid;
        QTest::newRow("another last digit") << u"300000000000001"_s << invalid;
        // Thirteen letters between the two 3s make fifteen characters with the right ends, so
        // neither the length nor the ends can refuse this text; the check on the digits has to.
        QTest::newRow("letters between the 3s") << u"3ABCDEFGHIJKLM3"_s << invalid;
        // Unicode counts these as decimal digits and QChar::isDigit accepts them, so a check built
        // on it would let the number through. Only 0 to 9 may pass.
        QTest::newRow("Arabic-Indic digits") << u"٣٠٠٠٠٠٠٠٠٠٠٠٠٠٣"_s << invalid;
        // The validator judges the text exactly as given. A caller that wants to tolerate blanks
        // has to trim first.
        QTest::newRow("not trimmed for the test") << u" 300000000000003"_s << invalid;
    }
    void vatNumber()
    {
        QFETCH(QString, text);
        QFETCH(Message, message);
        QCOMPARE(CustomerFormRules::validateVatNumber(text), message);
    }

    void nameAndEmail()
    {
        QCOMPARE(CustomerFormRules::validateCustomerName(QString()), Message(u"Invalid Name"_s));
        // A name of blanks passes while an empty one is refused: the rule looks at emptiness
        // without trimming.
        QCOMPARE(CustomerFormRules::validateCustomerName(u"   "_s), Message());
        // For the e-mail blanks count as nothing entered, and surrounding blanks are ignored,
        // unlike the VAT number.
        QCOMPARE(CustomerFormRules::validateEmail(u"  "_s), Message());
        QCOMPARE(CustomerFormRules::validateEmail(u" amal@example.com "_s), Message());
        // An @ alone is not enough, the domain needs a dot; the next line has the dots but no @.
        QCOMPARE(CustomerFormRules::validateEmail(u"amal@example"_s), Message(u"Invalid E-mail"_s));
        QCOMPARE(CustomerFormRules::validateEmail(u"amal.example.com"_s), Message(u"Invalid E-mail"_s));
    }

    // The region is the country a number without a prefix is read in. The same 01001234567 is
    // therefore valid for EG and invalid for SA.
    void mobileNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Saudi mobile in Saudi Arabia") << u"0501234567"_s << u"SA"_s << true;
        QTest::newRow("without the trunk zero") << u"501234567"_s << u"SA"_s << true;
        QTest::newRow("Egyptian mobile in Egypt") << u"01001234567"_s << u"EG"_s << true;
        QTest::newRow("Egyptian mobile read as Saudi") << u"01001234567"_s << u"SA"_s << false;
        // The +20 prefix decides the country, so the region SA does not make this Egyptian number
        // invalid.
        QTest::newRow("a number with its own country") << u"+201001234567"_s << u"SA"_s << true;
        QTest::newRow("too short") << u"05012"_s << u"SA"_s << false;
        // An empty phone is refused, whereas an empty VAT number or a blank e-mail is accepted.
        QTest::newRow("empty row") << QString() << u"SA"_s << false;
        QTest::newRow("letters") << u"phone"_s << u"SA"_s << false;
    }
    void mobileNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, region);
        QFETCH(bool, valid);
        // Each refusal gives the same message, whatever the cause: too short, empty, letters or
        // the wrong country.
        QCOMPARE(CustomerFormRules::validateMobileNumber(text, region), valid ? Message() : Message(u"invalid_phone"_s));
    }

    void storedPhonesKeepTheirOwnRegion()
    {
        // The primary phone repeated among the others shows once; a number written without its country
        // is read in the profile's country (Saudi), never in a fixed one.
        const POSCustomer customer = customerWithPhones(u"+201001234567"_s, {u"0501234567"_s, u"+201001234567"_s, u"not a number"_s});
        // Four stored numbers go in and three entries come out: the primary first, then the others
        // in stored order without the repeated +201001234567.
        const QList<CustomerPhoneEntry> entries = CustomerFormRules::storedPhoneEntries(customer, u"SA"_s);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0), (CustomerPhoneEntry{u"1001234567"_s, u"EG"_s, u"+20"_s, u"+201001234567"_s}));
        // 0501234567 loses its trunk zero for the number shown, and with +966 in front becomes the
        // full number +966501234567.
        QCOMPARE(entries.at(1), (CustomerPhoneEntry{u"501234567"_s, u"SA"_s, u"+966"_s, u"+966501234567"_s}));
        // What does not read as a number stays as stored, so that it can still be seen and removed.
        QCOMPARE(entries.at(2), (CustomerPhoneEntry{u"not a number"_s, u"SA"_s, u"+966"_s, u"not a number"_s}));
        // An empty primary phone gives no row at all, unlike the empty primary e-mail in the next
        // test.
        QVERIFY(CustomerFormRules::storedPhoneEntries(customerWithPhones(u""_s, {}), u"SA"_s).isEmpty());
    }

    void storedEmailsStartWithThePrimaryOne()
    {
        POSCustomer customer = customerWithPhones(std::nullopt, {});
        // Assigning QString() leaves the optional set but empty, which is not the same as having
        // no e-mail.
        customer.email = QString();
        customer.emails = QList<POSCustomerEmail>{{u"CUST-1"_s, u"b@example.com"_s}};
        // A primary e-mail that is set keeps its place as the first row even when it is empty, so
        // the others do not move up into it.
        QCOMPARE(CustomerFormRules::storedEmails(customer), (QStringList{QString(), u"b@example.com"_s}));
        customer.email.reset();
        QCOMPARE(CustomerFormRules::storedEmails(customer), QStringList{u"b@example.com"_s});
    }

    void idFieldsShowTheFirstStoredIdOfTheirType()
    {
        const POSCustomer customer = customerWithIds(
            {buyerId(u"CRN"_s, u"CR-1"_s), buyerId(u"CRN"_s, u"CR-2"_s), buyerId(u"XYZ"_s, u"unknown"_s), buyerId(u"700"_s, u"7001"_s)});
        const QList<ZatcaIdField> fields = CustomerFormRules::zatcaIdFields(customer);
        // The count comes from the known id types, not from the four stored ids: the second CRN
        // and the unknown XYZ add no field, and types without a stored id still have one.
        QCOMPARE(fields.size(), 11);
        QCOMPARE(fields.at(0), (ZatcaIdField{u"CRN"_s, u"crn"_s, u"CR-1"_s}));
        // The positions matter, because form texts are matched to fields by index. Type 700 is at
        // 4 although it was stored last.
        QCOMPARE(fields.at(4), (ZatcaIdField{u"700"_s, u"number700"_s, u"7001"_s}));
        QCOMPARE(fields.at(10), (ZatcaIdField{u"OTH"_s, u"oth"_s, QString()}));
        // Without a customer, as when a new one is created, the same fields come back empty.
        QCOMPARE(CustomerFormRules::zatcaIdFields(std::nullopt).at(0).initialValue, QString());
    }

    // Follows an edit through the rules: fields from the stored customer, texts typed into them,
    // the ids to send, and finally the customer to store.
    void anEditKeepsTheIdsTheFormDidNotShow()
    {
        const POSCustomer customer = customerWithIds(
            {buyerId(u"CRN"_s, u"CR-1"_s), buyerId(u"CRN"_s, u"CR-2"_s), buyerId(u"XYZ"_s, u"unknown"_s)}, u"300000000000003"_s);
        const QList<ZatcaIdField> fields = CustomerFormRules::zatcaIdFields(customer);
        // The blanks around 3100 have to be gone from the ids that are sent.
        const QStringList texts = textsWith(fields, u"TIN"_s, u" 3100 "_s);
        const auto updated = CustomerFormRules::updatedBuyerIds(fields, texts);
        // The ids to send come from the filled fields alone, so CR-2 and XYZ are missing here. If
        // the stored customer were built from this list only, those two would be lost.
        QCOMPARE(updated, (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-1"_s}, {u"TIN"_s, u"3100"_s}}));
        const POSCustomer edited = CustomerFormRules::editedCustomer(customer, u"300000000000003"_s, updated);
        // The ids from the form come first in field order, followed by the ones the form had no
        // place for, in the order they were stored.
        QCOMPARE(codesOf(edited.zatcaConfig->buyerIds),
                 (QStringList{u"CRN=CR-1"_s, u"TIN=3100"_s, u"CRN=CR-2"_s, u"XYZ=unknown"_s}));
        // The updated ids carry just a code and a value, so the name has to be derived from the
        // code again.
        QCOMPARE(edited.zatcaConfig->buyerIds.at(1).typeName, u"Tax Identification Number"_s);
        // A code outside the known types ends up with the general name and keeps its own code.
        QCOMPARE(edited.zatcaConfig->buyerIds.at(3).typeName, u"Other ID"_s);
        // The fixture set the number only in the ZATCA settings; the edit writes it to the
        // customer itself as well.
        QCOMPARE(edited.vatNumber, std::optional(u"300000000000003"_s));
    }

    void anEditOfACustomerWithoutZatcaSettingsKeepsItsIds()
    {
        // This customer has no ZATCA settings at all, so the edit has to create them before it can
        // store the VAT number and the ids.
        const POSCustomer customer = customerWithPhones(u"+966501234567"_s, {});
        const QList<ZatcaIdField> fields = CustomerFormRules::zatcaIdFields(customer);
        const auto updated = CustomerFormRules::updatedBuyerIds(fields, textsWith(fields, u"NAT"_s, u"1012345678"_s));
        const POSCustomer edited = CustomerFormRules::editedCustomer(customer, u" 300000000000003 "_s, updated);
        // Stops here if the settings are missing, because the next lines dereference the optional.
        QVERIFY(edited.zatcaConfig);
        // The typed number had a blank on each side; it is stored trimmed.
        QCOMPARE(edited.zatcaConfig->vat, std::optional(u"300000000000003"_s));
        QCOMPARE(codesOf(edited.zatcaConfig->buyerIds), QStringList{u"NAT=1012345678"_s});
    }

    void valuesChanged_data()
    {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changed");
        // The CRN text equals its initial value, so typing the same text again is no change.
        QTest::newRow("nothing touched") << u"300000000000003"_s << u"CRN"_s << u"CR-1"_s << false;
        QTest::newRow("another VAT number") << u"310000000000003"_s << u"CRN"_s << u"CR-1"_s << true;
        QTest::newRow("an empty field filled") << u"300000000000003"_s << u"TIN"_s << u"3100"_s << true;
        // The comparison is made on the raw text: a single blank differs from the empty initial
        // value, although ids are trimmed when they are sent.
        QTest::newRow("blanks count as typed") << u"300000000000003"_s << u"TIN"_s << u" "_s << true;
    }
    void valuesChanged()
    {
        QFETCH(QString, vat);
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(bool, changed);
        const POSCustomer customer = customerWithIds({buyerId(u"CRN"_s, u"CR-1"_s)}, u"300000000000003"_s);
        const auto fields = CustomerFormRules::zatcaIdFields(customer);
        QCOMPARE(CustomerFormRules::isValuesChanged(customer, vat, fields, textsWith(fields, code, value)), changed);
    }

    void detailsButton_data()
    {
        QTest::addColumn<POSCustomer>("customer");
        QTest::addColumn<bool>("hasDetails");
        // An e-mail alone does not count as details. The other rows copy this customer and change
        // one field each, so a different result can only come from that field.
        POSCustomer onlyEmail;
        onlyEmail.email = u"amal@example.com"_s;
        POSCustomer withPhone = onlyEmail;
        withPhone.phone = u"+966501234567"_s;
        POSCustomer withTerritory = onlyEmail;
        withTerritory.territory = TitledItem{u"Riyadh"_s, u"Riyadh"_s};
        POSCustomer withNationalId = onlyEmail;
        withNationalId.nationalId = u"1012345678"_s;
        POSCustomer blankPhone = onlyEmail;
        // The phone is set but empty and must count like a missing one.
        blankPhone.phone = QString();
        QTest::newRow("only an e-mail") << onlyEmail << false;
        QTest::newRow("a phone") << withPhone << true;
        QTest::newRow("a territory") << withTerritory << true;
        QTest::newRow("a national id") << withNationalId << true;
        QTest::newRow("an empty phone") << blankPhone << false;
    }
    void detailsButton()
    {
        QFETCH(POSCustomer, customer);
        QFETCH(bool, hasDetails);
        QCOMPARE(CustomerFormRules::customerHasDetails(customer), hasDetails);
    }

    void avatarShowsOnlyALocalPicture()
    {
        // The file has to exist on disk. Its content is no real image, so the rule cannot depend
        // on decoding it.
        const QString path = m_environment.tempPath() + u"/photo.png"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        QCOMPARE(CustomerFormRules::avatarPicture(path), QUrl::fromLocalFile(path));
        QCOMPARE(CustomerFormRules::avatarPicture(u"https://demo.example.com/files/photo.png"_s), QUrl());
        // This path is spelled like an absolute local one, so a leading slash must not be enough
        // to make it a picture.
        QCOMPARE(CustomerFormRules::avatarPicture(u"/files/photo.png"_s), QUrl());
        QCOMPARE(CustomerFormRules::avatarPicture(u"photo.png"_s), QUrl());
        QCOMPARE(CustomerFormRules::avatarPicture(std::nullopt), QUrl());
    }
    void personSelectorOffersOnlyAWebDocument()
    {
        PersonSelector selector;
        // The site address comes first, because the relative link of the row below is resolved
        // against it.
        selector.setSiteAddress(QUrl(u"https://demo.example.com"_s));
        QVERIFY(!selector.hasSelection());
        ListingItemOut row;
        row.id = u"CUST-1"_s;
        // The name is expected from the third text, blanks included, and not from the shorter
        // fourth one.
        row.data = QList<ListingItemPropertyOut>{{u"full_name"_s, u"Name"_s, u"  Noura   Salem Ali "_s, u"Noura S."_s}};
        // The map link stands first on purpose: the selector has to pass over it and find the PDF.
        row.links = QList<ListingItemLinkOut>{{u"map"_s, u"Map"_s, u"geo:24.7,46.7"_s},
                                              {u"pdf"_s, u"Statement"_s, u"/files/CUST-1.pdf"_s}};
        selector.setSelected(QVariant::fromValue(row));
        QVERIFY(selector.hasSelection());
        QCOMPARE(selector.selectedId(), u"CUST-1"_s);
        QCOMPARE(selector.name(), u"  Noura   Salem Ali "_s);
        // The first two words give NS; the first and the last would give NA. The runs of blanks
        // must not count as empty words.
        QCOMPARE(selector.initials(), u"NS"_s);
        QCOMPARE(selector.documentUrl(), QUrl(u"https://demo.example.com/files/CUST-1.pdf"_s));
        // Offline the owner allows no details.
        QVERIFY(!selector.detailsVisible());
        // The owner's permission is one of two conditions. With it still on, the details disappear
        // below as soon as the row has no document that can be opened.
        selector.setShowDetails(true);
        QVERIFY(selector.detailsVisible());
        // A document elsewhere opens too (the PDF client sends the token to the signed-in site only); a
        // link that is no web address does not.
        row.links = QList<ListingItemLinkOut>{{u"pdf"_s, u"Statement"_s, u"https://elsewhere.example.com/CUST-1.pdf"_s}};
        selector.setSelected(QVariant::fromValue(row));
        QCOMPARE(selector.documentUrl(), QUrl(u"https://elsewhere.example.com/CUST-1.pdf"_s));
        // A file address yields an empty URL, which also hides the details.
        row.links = QList<ListingItemLinkOut>{{u"pdf"_s, u"Statement"_s, u"file:///home/cashier/CUST-1.pdf"_s}};
        selector.setSelected(QVariant::fromValue(row));
        QCOMPARE(selector.documentUrl(), QUrl());
        QVERIFY(!selector.detailsVisible());
        // Both optionals are now empty: the selector has to cope with a row without links or
        // properties and show an empty name.
        row.links.reset();
        row.data.reset();
        selector.setSelected(QVariant::fromValue(row));
        QVERIFY(!selector.detailsVisible());
        QCOMPARE(selector.name(), QString());
        // An invalid QVariant clears the selection.
        selector.setSelected(QVariant());
        QVERIFY(!selector.hasSelection());
        QVERIFY(!selector.detailsVisible());
    }
};

// Supplies main() for the test class. The moc include below it is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCustomerRules)
#include "tst_customer_rules.moc"
