#include "file_names.h"

using namespace Qt::StringLiterals;

std::optional<QString> plainFileName(const QString &name)
{
    // Both separators count: a name made for one system must not become a path on another.
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString last = name.mid(separator + 1);
    last.removeIf([](QChar character) { return character.category() == QChar::Other_Control; });
    last = last.trimmed();
    if (last.isEmpty() || last == "."_L1 || last == ".."_L1) {
        return std::nullopt;
    }
    return last;
}
