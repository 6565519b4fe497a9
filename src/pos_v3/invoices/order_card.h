#pragma once

#include "pos_v3/models/order_models.h"

#include <QColor>
#include <QMetaType>
#include <QString>

/**
 * @class OrderCardData
 * One sales order as its card shows it: its values and the colours of its payment, approval and
 * prepayment states.
 */
struct OrderCardData {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString customerName MEMBER customerName)
    Q_PROPERTY(QString customerMobile MEMBER customerMobile)
    Q_PROPERTY(QString statusTitle MEMBER statusTitle)
    Q_PROPERTY(QColor statusColor MEMBER statusColor)
    /// @brief Empty without one.
    Q_PROPERTY(QString approvalStatus MEMBER approvalStatus)
    Q_PROPERTY(QColor approvalColor MEMBER approvalColor)
    /// @brief "Request Prepayment", "Prepayment Paid", … or empty.
    Q_PROPERTY(QString prepaymentStatus MEMBER prepaymentStatus)
    Q_PROPERTY(QColor prepaymentColor MEMBER prepaymentColor)
    Q_PROPERTY(double grandTotal MEMBER grandTotal)
    Q_PROPERTY(double outstandingAmount MEMBER outstandingAmount)
    Q_PROPERTY(QString currency MEMBER currency)
    /// @brief The order's date in local time, "EEE, d MMM yyyy" in the interface language.
    Q_PROPERTY(QString dateText MEMBER dateText)

public:
    QString id;
    QString customerName;
    QString customerMobile;
    QString statusTitle;
    QColor statusColor;
    QString approvalStatus;
    QColor approvalColor;
    QString prepaymentStatus;
    QColor prepaymentColor;
    double grandTotal = 0;
    double outstandingAmount = 0;
    QString currency;
    QString dateText;

    [[nodiscard]] static OrderCardData of(const OrderOut &order);
    bool operator==(const OrderCardData &) const = default;
};
