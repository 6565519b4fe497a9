#include "app_fonts.h"

#include "logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

using namespace Qt::StringLiterals;

bool AppFonts::load()
{
    bool allLoaded = true;
    QStringList families;
    for (const auto *file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansArabic-Regular.ttf",
                             "NotoSansArabic-Bold.ttf", "NotoSansSymbols-Regular.ttf", "NotoSansSymbols2-Regular.ttf",
                             "NotoSansMath-Regular.ttf"}) {
        // The faces are stored uncompressed in the program and read where they lie: a copy of each would
        // stay in memory for the whole run, while only the pages of the glyphs drawn are ever read.
        const QResource resource(u":/assets/fonts/"_s + QLatin1String(file));
        const int id = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
            ? QFontDatabase::addApplicationFontFromData(
                  QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())))
            : -1;
        if (id < 0) {
            makeLogger(u"AppFonts"_s).error(u"Unable to load font "_s + QLatin1String(file));
            allLoaded = false;
            continue;
        }
        for (const auto &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family)) {
                families << family;
            }
        }
    }
    QFont::insertSubstitutions(QLatin1String(FamilyName), families);
    QFont font = QGuiApplication::font();
    font.setFamilies({QLatin1String(FamilyName)});
    QGuiApplication::setFont(font);
    return allLoaded;
}
