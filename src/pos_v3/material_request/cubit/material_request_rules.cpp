/*
 * Turns status texts and the progress of running operations into the flags of a request's buttons,
 * and derives a download file name and date limits. The two visibility tests build on the transfer
 * status and the stopped, cancelled or closed statuses, and actions() combines them with the
 * progress. No state is kept between calls, so a caller asks again whenever a status or the
 * progress changes.
 */
#include "material_request_rules.h"

#include "app/core/date_time_helper.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace MaterialRequestRules
{
namespace
{
const QString InTransit = u"In Transit"_s;
const QString Completed = u"Completed"_s;
const QString Stopped = u"Stopped"_s;
const QString Cancelled = u"Cancelled"_s;

bool isStoppedOrCancelled(const QString &status)
{
    return status == Stopped || status == Cancelled;
}
} // namespace

bool restrictButtonVisibility(const QString &status, const QString &transferStatus)
{
    // Whole texts are matched with their case, so an unlisted status leaves the request stoppable
    // unless its transfer is "Completed".
    static const QStringList closed{u"Submitted"_s, u"Transferred"_s, u"Received"_s, u"Ordered"_s, Stopped, Cancelled};
    return closed.contains(status) || transferStatus == Completed;
}

bool showInWard(const QString &status, const QString &transferStatus, MaterialRequestType type)
{
    if (type == MaterialRequestType::Outward) {
        return false;
    }
    return transferStatus != InTransit || isStoppedOrCancelled(status);
}

bool showOutward(const QString &status, const QString &transferStatus, MaterialRequestType type)
{
    if (type == MaterialRequestType::Inward) {
        return false;
    }
    return restrictButtonVisibility(status, transferStatus) || transferStatus == InTransit;
}

bool linesLocked(MaterialRequestType type, const QString &status, const QString &transferStatus)
{
    return type == MaterialRequestType::Inward || status == Stopped || transferStatus == InTransit
        || transferStatus == Completed;
}

MaterialRequestActions actions(MaterialRequestType type, const QString &id, const QString &status,
                               const QString &transferStatus, const Progress &progress)
{
    const auto loading = [](MaterialRequestState state) { return state == MaterialRequestState::loading; };
    // Each test returns false for the other direction, so one pair of calls serves both. An inward
    // "Ordered" request that is "In Transit" gives false twice and can be validated; the same
    // texts on an outward request make showOutward() true and hide the button.
    const bool validatable = !showInWard(status, transferStatus, type) && !showOutward(status, transferStatus, type);
    MaterialRequestActions actions;
    actions.validateVisible = validatable;
    actions.validateEnabled = !progress.isValidated;
    actions.validateLoading = loading(progress.validate);
    actions.cancelVisible = !restrictButtonVisibility(status, transferStatus);
    // The id check limits the loading look to one request: while A is being stopped, A's button is
    // loading and B's is just dimmed.
    actions.cancelLoading = loading(progress.stop) && progress.stoppingId == id;
    actions.cancelDimmed = loading(progress.stop) || loading(progress.end) || loading(progress.transfer);
    actions.submitVisible = type == MaterialRequestType::Outward && validatable;
    actions.submitEnabled = progress.isValidated && !(loading(progress.transfer) && loading(progress.stop));
    actions.submitLoading = loading(progress.transfer);
    actions.endVisible = type == MaterialRequestType::Inward && validatable;
    actions.endEnabled = progress.isValidated;
    actions.endLoading = loading(progress.end);
    actions.endDimmed = loading(progress.end) || loading(progress.stop);
    actions.previewVisible = validatable;
    return actions;
}

QString transferDocumentFileName(const QUrl &address)
{
    QString name;
    for (const QChar character : address.fileName()) {
        // isLetterOrNumber() accepts letters of other scripts too, so the 128 limit narrows it to
        // ASCII; "é" becomes "_".
        const bool kept = (character.isLetterOrNumber() && character.unicode() < 128) || character == u'-'
            || character == u'_' || character == u'.';
        name.append(kept ? character : u'_');
    }
    // No hidden file, and nothing that is only dots.
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    // A name such as "..." is empty by now, as is that of an address ending in a slash; both give
    // "transfer_document.pdf".
    if (name.isEmpty()) {
        name = u"transfer_document"_s;
    }
    // "slip 7.PDF" becomes "slip_7.PDF" and keeps its ending, while "slip.txt" becomes
    // "slip.txt.pdf".
    return name.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? name : name + u".pdf"_s;
}

DateRange filterDateRange(QDate today)
{
    // Both ends are included: for 15 June the range runs from 16 May to 15 July.
    return {today.addDays(-30), today.addDays(30)};
}

DateRange scheduleDateRange(QDate today)
{
    return {today, today.addDays(30)};
}

QString dateText(QDate date)
{
    return DateTimeHelper::asDate(QDateTime(date, QTime(0, 0)));
}
} // namespace MaterialRequestRules
