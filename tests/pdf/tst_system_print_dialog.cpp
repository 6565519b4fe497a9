// The system print dialog a receipt opens, and the save dialog of a PDF page, in Arabic on each screen the
// client is used on: over the client's window, titled by its document, inside that screen, every button
// and text whole and without shortcut marks inside its words, the buttons in the client's own words and
// without the icons a desktop's theme gives them (beside an Arabic label they push it past the button's
// edge); the print dialog folded and with its options shown.

#include "app/core/app_fonts.h"
#include "app/core/app_localizations.h"
#include "file/file_dialogs.h"
#include "pdf/print_dialog.h"
#include "screen_fit.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QProxyStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
template<typename Dialog>
Dialog *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

/// The dialog's buttons and labels that are cut (narrower or lower than their text needs) or lie outside
/// the screen's free area, with the dialog itself when it does not fit there.
QStringList cutOrOutside(const QDialog &dialog, const QRect &available)
{
    QStringList problems;
    const QRect frame(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
    if (!available.contains(frame)) {
        problems << u"the dialog at %1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(
            frame.height());
    }
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        const bool text = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget);
        if (!text || !widget->isVisibleTo(&dialog)) {
            continue;
        }
        const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        const QSize needed = widget->minimumSizeHint().expandedTo(widget->sizeHint());
        if (widget->width() < needed.width() || widget->height() < needed.height() || !frame.contains(rect)) {
            problems << u"%1 \"%2\" at %3,%4 %5x%6, needs %7x%8"_s
                            .arg(QString::fromLatin1(widget->metaObject()->className()),
                                 widget->property("text").toString())
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(needed.width())
                            .arg(needed.height());
        }
    }
    return problems;
}

/// The client's window over the free area of the named screen.
struct ClientOnScreen {
    QQuickWindow window;
    QRect available;
    bool exposed = false;

    explicit ClientOnScreen(const QString &screenName)
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        const auto found = std::ranges::find(screens, screenName, &QScreen::name);
        if (found == screens.end()) {
            return;
        }
        available = (*found)->availableGeometry();
        window.setScreen(*found);
        window.setGeometry(available);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
};

/// What keeps the dialog's buttons from reading as the client's: other words than its "cancel" and the
/// accepting button's (Qt's Arabic "Cancel" reads as a word cut short), an icon beside a label.
QStringList buttonProblems(const QDialog &dialog, QDialogButtonBox::StandardButton accept, const QString &acceptText)
{
    const auto *box = dialog.findChild<QDialogButtonBox *>();
    if (!box) {
        return {u"no buttons"_s};
    }
    QStringList problems;
    const std::pair<QDialogButtonBox::StandardButton, QString> expected[] = {{QDialogButtonBox::Cancel, u"إلغاء"_s},
                                                                              {accept, acceptText}};
    for (const auto &[kind, text] : expected) {
        const QAbstractButton *button = box->button(kind);
        if (!button || button->text() != text) {
            problems << (button ? button->text() : u"none"_s) + u" in place of "_s + text;
        }
    }
    for (const QAbstractButton *button : box->buttons()) {
        if (!button->icon().isNull()) {
            problems << button->text() + u" with an icon"_s;
        }
    }
    return problems;
}

/// The dialogs' buttons with icons, as a desktop's theme gives them.
class DesktopStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1 : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

/// The texts of the dialog that still mark a shortcut letter ("&&" writes an ampersand).
QStringList markedTexts(const QDialog &dialog)
{
    QStringList marked;
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (QString(button->text()).remove(u"&&"_s).contains(u'&')) {
            marked << button->text();
        }
    }
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (QString(label->text()).remove(u"&&"_s).contains(u'&')) {
            marked << label->text();
        }
    }
    return marked;
}
} // namespace

class TestSystemPrintDialog : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppFonts::load());
        QApplication::setStyle(new DesktopStyle);
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
    }

    void fitsEachScreenInArabic_data()
    {
        QTest::addColumn<QString>("screenName");
        for (const auto &[name, size] : ScreenFit::windowSizes()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void fitsEachScreenInArabic()
    {
        QFETCH(QString, screenName);
        ClientOnScreen client(screenName);
        QVERIFY2(client.exposed, "the test runs on three offscreen screens, one of each size");
        const QRect available = client.available;

        SystemPrintDialog printDialog;
        QCoro::Task<bool> printed =
            printDialog.print(m_environment.tempPath() + u"/receipt.pdf"_s, u"إيصال SINV-26-000001"_s);
        QPrintDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shown<QPrintDialog>()));
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(dialog->windowTitle(), u"طباعة — إيصال SINV-26-000001"_s);
        const QStringList buttonsOff = buttonProblems(*dialog, QDialogButtonBox::Ok, u"طباعة"_s);
        QVERIFY2(buttonsOff.isEmpty(), qPrintable(buttonsOff.join(u"; "_s)));
        QVERIFY2(markedTexts(*dialog).isEmpty(), qPrintable(markedTexts(*dialog).join(u"; "_s)));
        const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
        const auto options =
            std::ranges::find_if(buttons, [](const auto *button) { return button->text().contains(u">>"_s); });
        QVERIFY(options != buttons.end());
        QVERIFY2(!(*options)->text().contains(u"Options"_s), qPrintable((*options)->text()));
        QTRY_VERIFY2(cutOrOutside(*dialog, available).isEmpty(),
                     qPrintable(cutOrOutside(*dialog, available).join(u"; "_s)));

        (*options)->click();
        QTRY_VERIFY2(cutOrOutside(*dialog, available).isEmpty(),
                     qPrintable(cutOrOutside(*dialog, available).join(u"; "_s)));
        // The toggle writes its text again; it stays without a mark.
        QVERIFY2(markedTexts(*dialog).isEmpty(), qPrintable(markedTexts(*dialog).join(u"; "_s)));

        dialog->reject();
        QVERIFY(!waitForTask(std::move(printed)));
    }

    void theSaveDialogFitsEachScreenInArabic_data() { fitsEachScreenInArabic_data(); }

    void theSaveDialogFitsEachScreenInArabic()
    {
        QFETCH(QString, screenName);
        ClientOnScreen client(screenName);
        QVERIFY2(client.exposed, "the test runs on three offscreen screens, one of each size");
        const QRect available = client.available;

        SystemFileDialogs dialogs;
        QCoro::Task<std::optional<QString>> chosen = dialogs.saveFilePath(u"receipt.pdf"_s);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shown<QFileDialog>()));
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        const QStringList buttonsOff = buttonProblems(*dialog, QDialogButtonBox::Save, u"حفظ"_s);
        QVERIFY2(buttonsOff.isEmpty(), qPrintable(buttonsOff.join(u"; "_s)));
        QVERIFY2(markedTexts(*dialog).isEmpty(), qPrintable(markedTexts(*dialog).join(u"; "_s)));
        QTRY_VERIFY2(cutOrOutside(*dialog, available).isEmpty(),
                     qPrintable(cutOrOutside(*dialog, available).join(u"; "_s)));

        dialog->reject();
        QVERIFY(!waitForTask(std::move(chosen)));
    }
};

QTEST_MAIN(TestSystemPrintDialog)
#include "tst_system_print_dialog.moc"
