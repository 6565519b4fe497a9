#pragma once

#include "pos_v3/material_request/models/material_request_enums.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QUrl>

/**
 * @class MaterialRequestActions
 * Which actions a material request offers now, and how each button looks: shown, enabled, loading (a
 * loading button takes no taps) and dimmed (no input). The cancel action serves the details row and
 * the list cards alike.
 */
struct MaterialRequestActions {
    Q_GADGET
    Q_PROPERTY(bool validateVisible MEMBER validateVisible)
    Q_PROPERTY(bool validateEnabled MEMBER validateEnabled)
    Q_PROPERTY(bool validateLoading MEMBER validateLoading)
    Q_PROPERTY(bool cancelVisible MEMBER cancelVisible)
    /// @brief This request is being stopped.
    Q_PROPERTY(bool cancelLoading MEMBER cancelLoading)
    /// @brief Some request is being stopped, ended or transferred.
    Q_PROPERTY(bool cancelDimmed MEMBER cancelDimmed)
    Q_PROPERTY(bool submitVisible MEMBER submitVisible)
    Q_PROPERTY(bool submitEnabled MEMBER submitEnabled)
    Q_PROPERTY(bool submitLoading MEMBER submitLoading)
    Q_PROPERTY(bool endVisible MEMBER endVisible)
    Q_PROPERTY(bool endEnabled MEMBER endEnabled)
    Q_PROPERTY(bool endLoading MEMBER endLoading)
    Q_PROPERTY(bool endDimmed MEMBER endDimmed)
    /// @brief The pick-slip preview.
    Q_PROPERTY(bool previewVisible MEMBER previewVisible)

public:
    bool validateVisible = false;
    bool validateEnabled = false;
    bool validateLoading = false;
    bool cancelVisible = false;
    bool cancelLoading = false;
    bool cancelDimmed = false;
    bool submitVisible = false;
    bool submitEnabled = false;
    bool submitLoading = false;
    bool endVisible = false;
    bool endEnabled = false;
    bool endLoading = false;
    bool endDimmed = false;
    bool previewVisible = false;

    bool operator==(const MaterialRequestActions &) const = default;
};

/**
 * The rules of the material requests that need no server, screen or store. Statuses are compared as
 * the server's exact texts.
 */
namespace MaterialRequestRules
{
/// True when the request can no longer be stopped: it is "Submitted", "Transferred", "Received",
/// "Ordered", "Stopped" or "Cancelled", or its transfer is "Completed".
[[nodiscard]] bool restrictButtonVisibility(const QString &status, const QString &transferStatus);
/// True when an inward request's validation is to be hidden: unless it is "In Transit" and neither
/// "Cancelled" nor "Stopped". Always false for an outward request.
[[nodiscard]] bool showInWard(const QString &status, const QString &transferStatus, MaterialRequestType type);
/// True when an outward request's validation is to be hidden: it can no longer be stopped, or it is "In
/// Transit". Always false for an inward request.
[[nodiscard]] bool showOutward(const QString &status, const QString &transferStatus, MaterialRequestType type);
/// The request's lines may not change: an inward request's never do; an outward request is locked once
/// "Stopped", "In Transit" or "Completed".
[[nodiscard]] bool linesLocked(MaterialRequestType type, const QString &status, const QString &transferStatus);

/// How far the operations of a list screen's holder are.
struct Progress {
    MaterialRequestState validate = MaterialRequestState::initial;
    MaterialRequestState stop = MaterialRequestState::initial;
    MaterialRequestState end = MaterialRequestState::initial;
    MaterialRequestState transfer = MaterialRequestState::initial;
    /// The request being stopped.
    QString stoppingId;
    bool isValidated = false;
};

/// The actions of the request `id` of that type and statuses. Submitting (outward) and ending the
/// transit (inward) are shown exactly where validating is, and need a validation since the last change.
[[nodiscard]] MaterialRequestActions actions(MaterialRequestType type, const QString &id, const QString &status,
                                             const QString &transferStatus, const Progress &progress);

/// The file a transfer document is downloaded into: the last segment of the address's path (never its
/// query or fragment) reduced to letters, digits, "-", "_" and ".", ending in ".pdf".
[[nodiscard]] QString transferDocumentFileName(const QUrl &address);

/// The days a list's schedule-date filter may pick: 30 days either side of today.
struct DateRange {
    QDate first;
    QDate last;
};
[[nodiscard]] DateRange filterDateRange(QDate today);
/// The days a new request may be scheduled for: today and the next 30 days.
[[nodiscard]] DateRange scheduleDateRange(QDate today);
/// "yyyy-MM-dd" in the Gregorian calendar, whatever the user's language.
[[nodiscard]] QString dateText(QDate date);
} // namespace MaterialRequestRules
