/*
 * Swaps the extension of the chosen path for the suggested name's last one and keeps the folder.
 */
#include "quotation_file_saver.h"

#include <QFileInfo>

QString QuotationFileSaver::fileNameWithExtension(const QString &chosenPath, const QString &suggestedName)
{
    const QFileInfo chosen(chosenPath);
    const QString extension = QFileInfo(suggestedName).suffix();
    const QString name = extension.isEmpty() ? chosen.fileName() : chosen.completeBaseName() + u'.' + extension;
    // A bare file name has the path ".", which is left off the result.
    return chosen.path() == u"." ? name : chosen.path() + u'/' + name;
}
