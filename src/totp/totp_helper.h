#pragma once

#include "identity/feature_out.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// Milliseconds since the Unix epoch; tests hand a fixed clock.
using TotpClock = std::function<qint64()>;

/// The system clock.
[[nodiscard]] TotpClock systemTotpClock();

/// The parts of a feature's one-time-code settings a code needs: a key and a positive interval.
struct TotpParameters {
    QString key;
    qint64 intervalSeconds = 0;

    /// The key and interval of the settings; none without a key, or with an interval that is absent,
    /// zero or negative (no period could be counted from them).
    [[nodiscard]] static std::optional<TotpParameters> of(const std::optional<TotpOut> &settings);

    bool operator==(const TotpParameters &) const = default;
};

/**
 * @class TOTPHelper
 * The one-time codes shared by the code generator and the code check: HMAC-SHA-256 with six digits over
 * the count of whole intervals since the epoch. The HMAC key is the text of the Base32 encoding of the
 * code prefix joined with the feature's key (each UTF-16 unit taken as its low byte), repeated to 32
 * bytes when shorter; the Base32 text is never decoded. The prefix is a build setting.
 */
class TOTPHelper
{
public:
    /// The code prefix of this build (eight characters: seven letters and "-").
    [[nodiscard]] static QString codePrefix();

    /// RFC 4648 Base32 of the bytes: upper-case alphabet, "=" up to a multiple of eight characters.
    [[nodiscard]] static QByteArray base32(const QByteArray &bytes);
    /// The HMAC key for a feature's key under a prefix.
    [[nodiscard]] static QByteArray hmacKey(const QString &prefix, const QString &key);
    /// The six-digit code of an HMAC key for one counter (RFC 4226 truncation of HMAC-SHA-256).
    [[nodiscard]] static QString codeFor(const QByteArray &hmacKey, quint64 counter);

    /// The code of the period that holds nowMs.
    [[nodiscard]] static QString generateCode(const TotpParameters &parameters, qint64 nowMs);
    /// Milliseconds elapsed in the period that holds nowMs: 0 to interval × 1000 − 1.
    [[nodiscard]] static qint64 getElapsedTime(qint64 intervalSeconds, qint64 nowMs);
    /// True when the code is the current period's code; the texts are compared in constant time.
    [[nodiscard]] static bool validateCode(const TotpParameters &parameters, const QString &code, qint64 nowMs);

    /// Equal texts, compared without stopping at the first difference (different lengths differ at once).
    [[nodiscard]] static bool constantTimeEquals(const QString &first, const QString &second);

    /// True for a feature this user may generate codes of: settings with "needs_auth" false and a usable
    /// key and interval.
    [[nodiscard]] static bool isCodeHolder(const FeatureOut &feature);
};
