#include "app/core/app_localizations.h"
#include "app/core/client_plugin.h"
#include "app/core/client_window_dialogs.h"
#include "pdf_printing/pdf_printing.h"
#include "print_dialog.h"
#include "print_error.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace
{
const PdfPrinting &pdfPrinting()
{
    const std::expected<PdfPrinting *, QString> printing = clientPlugin<PdfPrinting>(u"vexa_pdf_printing"_s);
    if (!printing) {
        throw PrintError(printing.error());
    }
    return **printing;
}

/// The text without its shortcut marks ("&&" stays a written ampersand).
QString withoutShortcutMark(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            plain += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            plain += u"&&"_s;
            ++i;
        }
    }
    return plain;
}

void removeShortcutMarks(QDialog &dialog)
{
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        button->setText(withoutShortcutMark(button->text()));
    }
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        label->setText(withoutShortcutMark(label->text()));
    }
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
        group->setTitle(withoutShortcutMark(group->title()));
    }
    for (QTabWidget *tabs : dialog.findChildren<QTabWidget *>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setTabText(tab, withoutShortcutMark(tabs->tabText(tab)));
        }
    }
}

/// Qt's Arabic print dialog marks a shortcut letter inside words, and its "Cancel" is a clipped
/// imperative: the buttons get the client's words and every mark goes, also after a button (the
/// options toggle) writes its text again.
void makeReadableInArabic(QDialog &dialog)
{
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QAbstractButton *print = buttons->button(QDialogButtonBox::Ok)) {
            print->setText(localized(u"print"_s));
        }
        if (QAbstractButton *cancel = buttons->button(QDialogButtonBox::Cancel)) {
            cancel->setText(localized(u"cancel"_s));
        }
    }
    removeShortcutMarks(dialog);
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        QObject::connect(button, &QAbstractButton::clicked, &dialog, [&dialog] { removeShortcutMarks(dialog); });
    }
}
} // namespace

QString printDialogTitle(const QString &document)
{
    return localizedFormat(u"print_dialog_title_format"_s, {document});
}

bool isReadablePdf(const QString &path)
{
    return pdfPrinting().isReadablePdf(path);
}

QCoro::Task<bool> SystemPrintDialog::print(QString pdfPath, QString document)
{
    const std::unique_ptr<PdfPrintJob> job = pdfPrinting().printJob(document);
    QDialog &dialog = job->dialog();
    dialog.setWindowTitle(printDialogTitle(document));
    if (const AppLocalizations *localizations = AppLocalizations::instance();
        localizations && AppLocalizations::isRightToLeft(localizations->selectedLanguageCode())) {
        makeReadableInArabic(dialog);
    }
    const int result = co_await openOverClientWindow(dialog);
    if (result != QDialog::Accepted) {
        co_return false;
    }
    if (const QString error = job->printPages(pdfPath); !error.isEmpty()) {
        throw PrintError(error);
    }
    co_return true;
}
