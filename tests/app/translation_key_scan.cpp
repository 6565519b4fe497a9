#include "translation_key_scan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
struct Literal {
    qsizetype start = 0; // the opening quote
    qsizetype end = 0;   // after the closing quote
    QString text;
};

/// A source with its comments blanked and the insides of its literals blanked in `masked`, so that
/// brackets, commas and names are found only in code; positions are those of the original text.
struct ParsedFile {
    QString name;
    QString folder;
    bool isQml = false;
    QString masked;
    QList<Literal> literals;

    [[nodiscard]] int lineOf(qsizetype position) const
    {
        return int(masked.first(position).count(u'\n')) + 1;
    }
};

struct Span {
    qsizetype from = 0;
    qsizetype to = 0; // exclusive
};

/// A function that looks up a key: its name, which argument is the key, and the folder it is known in
/// (empty: everywhere).
struct Lookup {
    QString name;
    int keyArgument = 0;
    QString folder;

    bool operator==(const Lookup &) const = default;
};

/// A function or lambda with a body: its name (empty for an unnamed lambda), parameter names and body.
struct Definition {
    QString name;
    QStringList parameters;
    Span body;
};

QString unescape(QStringView raw)
{
    QString text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            ++i;
        }
        text.append(raw[i]);
    }
    return text;
}

/// Whether the quote at `at` sits inside a number: the token before it starts with a digit.
bool separatesDigits(const QString &text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == u'\'' || text[start - 1] == u'_')) {
        --start;
    }
    return start < at && text[start].isDigit();
}

ParsedFile parse(const SourceText &source)
{
    ParsedFile file;
    file.name = source.name;
    file.folder = QFileInfo(source.name).path();
    file.isQml = source.name.endsWith(".qml"_L1) || source.name.endsWith(".js"_L1);
    const QString &text = source.text;
    file.masked = text;
    QString &masked = file.masked;
    const qsizetype n = text.size();
    const auto blank = [&masked](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (masked[k] != u'\n') {
                masked[k] = u' ';
            }
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf("*/"_L1, i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (!file.isQml && c == u'"' && i > 0 && text[i - 1] == u'R') {
            const qsizetype open = text.indexOf(u'(', i);
            const QString closing = u')' + text.mid(i + 1, open - i - 1) + u'"';
            const qsizetype close = text.indexOf(closing, open);
            const qsizetype stop = close < 0 ? n : close + closing.size();
            file.literals.append({i, stop, text.mid(open + 1, close - open - 1)});
            blank(i + 1, stop - 1);
            i = stop;
        } else if (c == u'"' || (file.isQml && (c == u'\'' || c == u'`'))) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c) {
                j += text[j] == u'\\' ? 2 : 1;
            }
            const qsizetype stop = std::min(j + 1, n);
            file.literals.append({i, stop, unescape(QStringView(text).sliced(i + 1, std::min(j, n) - i - 1))});
            blank(i + 1, stop - 1);
            i = stop;
        } else if (c == u'\'') {
            // A character literal, unless it separates the digits of a number (1'000, 0xFF'FF).
            if (separatesDigits(text, i)) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && text[j] != u'\'') {
                j += text[j] == u'\\' ? 2 : 1;
            }
            blank(i + 1, std::min(j, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return file;
}

bool isOpening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool isClosing(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

/// The position of the bracket closing the one at `open`, or -1.
qsizetype matchClose(const QString &masked, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < masked.size(); ++i) {
        if (isOpening(masked[i])) {
            ++depth;
        } else if (isClosing(masked[i]) && --depth == 0) {
            return i;
        }
    }
    return -1;
}

/// The position of the bracket opening the one at `close`, or -1.
qsizetype matchOpen(const QString &masked, qsizetype close)
{
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (isClosing(masked[i])) {
            ++depth;
        } else if (isOpening(masked[i]) && --depth == 0) {
            return i;
        }
    }
    return -1;
}

/// The top-level comma-separated parts between two brackets.
QList<Span> splitArguments(const QString &masked, qsizetype open, qsizetype close)
{
    QList<Span> parts;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        if (isOpening(masked[i])) {
            ++depth;
        } else if (isClosing(masked[i])) {
            --depth;
        } else if (masked[i] == u',' && depth == 0) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (!masked.sliced(start, close - start).trimmed().isEmpty() || !parts.isEmpty()) {
        parts.append({start, close});
    }
    return parts;
}

QStringList literalsIn(const ParsedFile &file, Span span)
{
    QStringList texts;
    for (const Literal &literal : file.literals) {
        if (literal.start >= span.from && literal.end <= span.to) {
            texts.append(literal.text);
        }
    }
    return texts;
}

/// The name an argument passes on unchanged (through moves and string conversions), or "".
QString passedName(const ParsedFile &file, Span span)
{
    static const QRegularExpression wrapped(
        u"^(?:std::move|QString::fromLatin1|QString::fromUtf8|QLatin1String|QLatin1StringView|QString)\\s*\\((.*)\\)$"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(u"^[A-Za-z_]\\w*$"_s);
    QString text = file.masked.sliced(span.from, span.to - span.from).trimmed();
    for (auto match = wrapped.match(text); match.hasMatch(); match = wrapped.match(text)) {
        text = match.captured(1).trimmed();
    }
    return name.match(text).hasMatch() ? text : QString();
}

const QSet<QString> &keywords()
{
    static const QSet<QString> words{u"if"_s,     u"for"_s,      u"while"_s,  u"switch"_s, u"catch"_s,
                                     u"return"_s, u"co_return"_s, u"sizeof"_s, u"decltype"_s, u"function"_s};
    return words;
}

/// The few characters before a position (enough for a name and an assignment).
QString tail(const QString &masked, qsizetype end)
{
    const qsizetype length = std::min<qsizetype>(end, 80);
    return masked.mid(end - length, length);
}

/// The callee of the call or definition whose parameter list opens at `open`: a name, or the name a
/// lambda is assigned to ("" for an unnamed one); `isLambda` tells which.
QString calleeBefore(const QString &masked, qsizetype open, bool *isLambda)
{
    static const QRegularExpression nameAtEnd(u"([A-Za-z_]\\w*)\\s*$"_s);
    static const QRegularExpression assignedAtEnd(u"([A-Za-z_]\\w*)\\s*=\\s*$"_s);
    qsizetype before = open - 1;
    while (before >= 0 && masked[before].isSpace()) {
        --before;
    }
    *isLambda = before >= 0 && masked[before] == u']';
    if (*isLambda) {
        const qsizetype capture = matchOpen(masked, before);
        if (capture < 0) {
            return {};
        }
        const auto match = assignedAtEnd.match(tail(masked, capture));
        return match.hasMatch() ? match.captured(1) : QString();
    }
    const auto match = nameAtEnd.match(tail(masked, before + 1));
    return match.hasMatch() ? match.captured(1) : QString();
}

struct Call {
    QString name;
    qsizetype open = 0;
    qsizetype close = 0;
};

/// Every name or lambda followed by a bracketed list, with the list's extent.
QList<Call> callsIn(const ParsedFile &file)
{
    QList<Call> calls;
    const QString &masked = file.masked;
    for (qsizetype i = masked.indexOf(u'('); i >= 0; i = masked.indexOf(u'(', i + 1)) {
        bool isLambda = false;
        const QString name = calleeBefore(masked, i, &isLambda);
        const qsizetype close = matchClose(masked, i);
        if (close < 0) {
            break;
        }
        calls.append({isLambda ? u"[]"_s + name : name, i, close});
    }
    return calls;
}

/// The functions and lambdas with a body: a parameter list followed by qualifiers and a brace.
QList<Definition> definitionsIn(const ParsedFile &file, const QList<Call> &calls)
{
    static const QRegularExpression toBody(
        u"\\s*(?:(?:const|noexcept|override|final|mutable)\\b\\s*|->\\s*[\\w:<>,*&\\s]+?)*\\{"_s);
    static const QRegularExpression parameterName(u"([A-Za-z_]\\w*)\\s*(?:\\[\\s*\\])?\\s*$"_s);
    QList<Definition> definitions;
    for (const Call &call : calls) {
        const QString name = call.name.startsWith("[]"_L1) ? call.name.mid(2) : call.name;
        if (keywords().contains(name)) {
            continue;
        }
        const auto match = toBody.match(file.masked, call.close + 1, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            continue;
        }
        const qsizetype bodyOpen = match.capturedEnd() - 1;
        const qsizetype bodyClose = matchClose(file.masked, bodyOpen);
        if (bodyClose < 0) {
            continue;
        }
        Definition definition{name, {}, {bodyOpen, bodyClose}};
        for (const Span &parameter : splitArguments(file.masked, call.open, call.close)) {
            const QString text = file.masked.sliced(parameter.from, parameter.to - parameter.from).section(u'=', 0, 0);
            definition.parameters.append(parameterName.match(text).captured(1));
        }
        definitions.append(definition);
    }
    return definitions;
}

std::optional<Lookup> lookupOf(const QList<Lookup> &lookups, const ParsedFile &file, const QString &name)
{
    for (const Lookup &lookup : lookups) {
        if (lookup.name == name && (lookup.folder.isEmpty() || lookup.folder == file.folder)) {
            return lookup;
        }
    }
    return std::nullopt;
}

/// The key argument of a call to a known lookup, if it is one.
std::optional<Span> keyArgument(const QList<Lookup> &lookups, const ParsedFile &file, const Call &call)
{
    const auto lookup = lookupOf(lookups, file, call.name);
    if (!lookup) {
        return std::nullopt;
    }
    const QList<Span> arguments = splitArguments(file.masked, call.open, call.close);
    if (lookup->keyArgument >= arguments.size()) {
        return std::nullopt;
    }
    return arguments.at(lookup->keyArgument);
}

/// The literals a variable of this name is made from, within the span (its definition or assignment).
QStringList literalsOfVariable(const ParsedFile &file, const QString &name, Span within)
{
    const QRegularExpression made(
        u"\\b(?:QString|auto|QLatin1String|QLatin1StringView|QStringView|char\\s*\\*)\\s*(?:const\\s*)?&?\\s*"_s
        + name + u"\\s*(?:=|\\{)"_s);
    QStringList texts;
    for (auto it = made.globalMatch(file.masked.first(within.to), within.from); it.hasNext();) {
        const auto match = it.next();
        int depth = 0;
        qsizetype end = match.capturedEnd();
        while (end < file.masked.size() && !(depth == 0 && file.masked[end] == u';')) {
            depth += isOpening(file.masked[end]) ? 1 : isClosing(file.masked[end]) ? -1 : 0;
            ++end;
        }
        texts += literalsIn(file, {match.capturedEnd(), end});
    }
    return texts;
}
} // namespace

QList<UsedKey> scanTranslationKeys(const QList<SourceText> &sources)
{
    QList<ParsedFile> files;
    QList<QList<Call>> calls;
    QList<QList<Definition>> definitions;
    for (const SourceText &source : sources) {
        files.append(parse(source));
        calls.append(callsIn(files.constLast()));
        definitions.append(files.constLast().isQml ? QList<Definition>() : definitionsIn(files.constLast(), calls.constLast()));
    }

    QList<Lookup> lookups;
    for (const char *name : {"qsTr", "QT_TR_NOOP", "translate", "translated", "valueOfFormat", "valueOfLang"}) {
        lookups.append({QString::fromLatin1(name), 0, {}});
    }
    // Wrappers: a definition that hands one of its parameters to a lookup is a lookup too.
    for (bool grown = true; grown;) {
        grown = false;
        for (qsizetype f = 0; f < files.size(); ++f) {
            for (const Definition &definition : definitions.at(f)) {
                if (definition.name.isEmpty()) {
                    continue;
                }
                for (const Call &call : calls.at(f)) {
                    if (call.open <= definition.body.from || call.close >= definition.body.to) {
                        continue;
                    }
                    const auto argument = keyArgument(lookups, files.at(f), call);
                    const QString passed = argument ? passedName(files.at(f), *argument) : QString();
                    const int index = passed.isEmpty() ? -1 : int(definition.parameters.indexOf(passed));
                    if (index < 0 || lookupOf(lookups, files.at(f), definition.name)) {
                        continue;
                    }
                    lookups.append({definition.name, index, files.at(f).folder});
                    grown = true;
                }
            }
        }
    }

    QList<UsedKey> keys;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const ParsedFile &file = files.at(f);
        for (const Call &call : calls.at(f)) {
            const auto argument = keyArgument(lookups, file, call);
            if (!argument) {
                continue;
            }
            QStringList texts = literalsIn(file, *argument);
            const QString name = passedName(file, *argument);
            if (!name.isEmpty()) {
                // A variable handed on: its literals, where the outermost definition around the call made it.
                Span within{0, call.open};
                for (const Definition &definition : definitions.at(f)) {
                    if (definition.body.from < call.open && definition.body.to > call.close
                        && (within.from == 0 || definition.body.from < within.from)) {
                        within.from = definition.body.from;
                    }
                }
                texts += literalsOfVariable(file, name, within);
            }
            for (const QString &text : std::as_const(texts)) {
                keys.append({text, file.name, file.lineOf(call.open)});
            }
        }
    }
    return keys;
}
