/*
 * Computes six-digit time-based codes with HMAC-SHA-256 and checks entered ones. generateCode()
 * turns the time into a period counter, hmacKey() derives the key from the prefix and the stored
 * key, and codeFor() shortens the digest to digits. All times are milliseconds since the epoch,
 * while intervals are in seconds.
 */
#include "totp_helper.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

using namespace Qt::StringLiterals;

namespace
{
constexpr qsizetype HmacKeyLength = 32;
// Leaves six digits; the padding width in codeFor() has to match.
constexpr quint32 CodeModulus = 1'000'000;
} // namespace

TotpClock systemTotpClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::optional<TotpParameters> TotpParameters::of(const std::optional<TotpOut> &settings)
{
    // The interval must be positive because it is later used as a divisor.
    if (!settings || !settings->key || !settings->interval || *settings->interval <= 0) {
        return std::nullopt;
    }
    return TotpParameters{*settings->key, *settings->interval};
}

QString TOTPHelper::codePrefix()
{
    return QStringLiteral(VEXA_TOTP_CODE_PREFIX);
}

QByteArray TOTPHelper::base32(const QByteArray &bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QByteArray text;
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        // At most four bits are left over from the previous byte, so old bits shifted out at the
        // top are already written.
        buffer = (buffer << 8) | static_cast<quint8>(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            text.append(Alphabet[(buffer >> bits) & 0x1F]);
        }
    }
    // Leftover bits are filled with zeros on the right: the single byte 0x66 gives M, then Y, then
    // six padding signs.
    if (bits > 0) {
        text.append(Alphabet[(buffer << (5 - bits)) & 0x1F]);
    }
    while (text.size() % 8 != 0) {
        text.append('=');
    }
    return text;
}

QByteArray TOTPHelper::hmacKey(const QString &prefix, const QString &key)
{
    const QString secretText = prefix + key;
    QByteArray bytes;
    bytes.reserve(secretText.size());
    for (const QChar character : secretText) {
        // Keeps only the low byte of each UTF-16 unit, so U+20AC becomes 0xAC.
        bytes.append(static_cast<char>(character.unicode() & 0xFF));
    }
    QByteArray secret = base32(bytes);
    // The Base32 text itself, padding included, serves as the key. Five bytes give 8 characters,
    // repeated four times to 32; longer texts are not cut. An empty text is excluded because the
    // loop would never end.
    if (!secret.isEmpty() && secret.size() < HmacKeyLength) {
        QByteArray repeated;
        while (repeated.size() < HmacKeyLength) {
            repeated.append(secret);
        }
        secret = repeated.left(HmacKeyLength);
    }
    return secret;
}

QString TOTPHelper::codeFor(const QByteArray &hmacKey, quint64 counter)
{
    QByteArray message(8, '\0');
    // Writes the counter with the highest byte first: 258 ends in the bytes 1 and 2.
    for (int index = 7; index >= 0; --index) {
        message[index] = static_cast<char>(counter & 0xFF);
        counter >>= 8;
    }
    const QByteArray digest = QMessageAuthenticationCode::hash(message, hmacKey, QCryptographicHash::Sha256);
    // The offset is 0 to 15, so the four bytes read end at index 18 at most, inside the 32-byte
    // digest.
    const int offset = static_cast<quint8>(digest.back()) & 0x0F;
    // The mask clears the top bit, and the casts to quint8 stop a negative char from spreading its
    // sign over the higher bits.
    const quint32 value = ((static_cast<quint32>(static_cast<quint8>(digest[offset])) & 0x7F) << 24)
        | (static_cast<quint32>(static_cast<quint8>(digest[offset + 1])) << 16)
        | (static_cast<quint32>(static_cast<quint8>(digest[offset + 2])) << 8)
        | static_cast<quint32>(static_cast<quint8>(digest[offset + 3]));
    return u"%1"_s.arg(value % CodeModulus, 6, 10, QChar(u'0'));
}

QString TOTPHelper::generateCode(const TotpParameters &parameters, qint64 nowMs)
{
    const qint64 seconds = nowMs / 1000;
    // At 59000 ms with an interval of 30 the counter is 1, and it becomes 2 at 60000 ms.
    const auto counter = static_cast<quint64>(seconds / parameters.intervalSeconds);
    return codeFor(hmacKey(codePrefix(), parameters.key), counter);
}

qint64 TOTPHelper::getElapsedTime(qint64 intervalSeconds, qint64 nowMs)
{
    return nowMs % (intervalSeconds * 1000);
}

// Accepts the code of the current period only, not that of a neighbouring one.
bool TOTPHelper::validateCode(const TotpParameters &parameters, const QString &code, qint64 nowMs)
{
    return constantTimeEquals(generateCode(parameters, nowMs), code);
}

bool TOTPHelper::constantTimeEquals(const QString &first, const QString &second)
{
    if (first.size() != second.size()) {
        return false;
    }
    char16_t difference = 0;
    for (qsizetype index = 0; index < first.size(); ++index) {
        // Collects differences without leaving early, so the loop's length does not depend on
        // where the texts differ.
        difference |= first[index].unicode() ^ second[index].unicode();
    }
    return difference == 0;
}

bool TOTPHelper::isCodeHolder(const FeatureOut &feature)
{
    // Requiring usable parameters here means that each listed card has a code to show.
    return feature.totp && feature.totp->needsAuth == false && TotpParameters::of(feature.totp).has_value();
}
