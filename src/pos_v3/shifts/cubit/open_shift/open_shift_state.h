#pragma once

#include "pos_v3/domain_models/pos_shift.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

/**
 * @class OpenShiftState
 * The open-shift screen's state: the loading and download display, the failure of the profile list and,
 * once the profiles are loaded (the profiles state), the profiles, the chosen one with the opening
 * amounts as entered, and the entries that could not be read.
 */
struct OpenShiftState {
    Q_GADGET

    /// @brief A server call is running.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief The progress text under the opening amounts ("" when none).
    Q_PROPERTY(QString loadingText MEMBER loadingText)
    /// @brief The headless browser is being downloaded.
    Q_PROPERTY(bool isDownloading MEMBER isDownloading)
    /// @brief The download's progress, from 0 to 1.
    Q_PROPERTY(double downloadProgress MEMBER downloadProgress)
    /// @brief Why the profiles could not be loaded ("" while there is no such failure).
    Q_PROPERTY(QString errorText READ errorTextValue)
    /// @brief The profiles are loaded (the profiles state).
    Q_PROPERTY(bool hasProfiles READ hasProfiles)
    /// @brief The profiles: "id", "title".
    Q_PROPERTY(QVariantList profiles READ profileRows)
    /// @brief The chosen profile's id ("" while none).
    Q_PROPERTY(QString selectedProfileId READ selectedProfileId)
    /// @brief The opening amounts are asked: a profile is chosen whose user counts the cash.
    Q_PROPERTY(bool showsOpeningAmounts READ showsOpeningAmounts)
    /// @brief The chosen profile's cash amounts: "id", "title", "amount" (two decimals), "isReadOnly".
    Q_PROPERTY(QVariantList openingAmounts READ openingAmountRows)

public:
    bool isLoading = false;
    QString loadingText;
    bool isDownloading = false;
    double downloadProgress = 0;
    std::optional<QString> errorText;
    /// Set in the profiles state only.
    std::optional<QList<POSProfile>> profiles;
    std::optional<POSProfile> selectedProfile;
    /// Payment methods whose entered opening amount is empty or not a number.
    QStringList unreadableAmounts;
    /// Payment methods whose entered opening amount lies beyond the ceiling (not taken).
    QStringList amountsAboveCeiling;

    /// The profiles state with the server's profiles and nothing chosen.
    [[nodiscard]] static OpenShiftState profilesLoaded(QList<POSProfile> profiles);
    /// A plain state (never the profiles state) with the loading, text and failure given and the
    /// download display copied.
    [[nodiscard]] OpenShiftState plainCopy(bool loading, QString text, std::optional<QString> error) const;

    /// Why no shift may be opened, in the selected language: "select_profile_first" without a profile,
    /// "opening_amount_required" for an opening amount that could not be read (an emptied field), the
    /// ceiling's message for one beyond it, "invalid_opening_amount" for one below 0; none when it may.
    [[nodiscard]] std::optional<QString> validate() const;

    [[nodiscard]] QString errorTextValue() const { return errorText.value_or(QString()); }
    [[nodiscard]] bool hasProfiles() const { return profiles.has_value(); }
    [[nodiscard]] QVariantList profileRows() const;
    [[nodiscard]] QString selectedProfileId() const;
    [[nodiscard]] bool showsOpeningAmounts() const;
    [[nodiscard]] QVariantList openingAmountRows() const;
    /// For the log: the kind of state and its flags.
    [[nodiscard]] QString toString() const;

    bool operator==(const OpenShiftState &) const = default;
};
