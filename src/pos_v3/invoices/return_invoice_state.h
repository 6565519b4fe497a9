#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

/// The steps of one return.
namespace ReturnInvoiceEnums
{
Q_NAMESPACE

enum class ReturnStep {
    /// The invoice and its items are read (or could not be: errorMessage).
    Loading,
    /// The return is built: lines, quantities, reason and refund.
    Loaded,
    /// Stored here; it waits for its submission.
    Created,
    /// The server took it; its receipt is printed.
    Submitted,
};
Q_ENUM_NS(ReturnStep)
} // namespace ReturnInvoiceEnums

/**
 * @class ReturnInvoiceState
 * Where one return stands, with the flags of its running operation.
 */
struct ReturnInvoiceState {
    Q_GADGET
    /// @brief Loading, Loaded, Created or Submitted.
    Q_PROPERTY(ReturnInvoiceEnums::ReturnStep step MEMBER step)
    /// @brief Loading, creating, submitting or printing runs.
    Q_PROPERTY(bool isBusy MEMBER isBusy)
    /// @brief The server validates the return.
    Q_PROPERTY(bool isValidating MEMBER isValidating)
    /// @brief Why the invoice could not be loaded (shown in place of the screen), empty otherwise.
    Q_PROPERTY(QString errorMessage READ errorText)
    /// @brief How often the receipt was printed.
    Q_PROPERTY(int printCount MEMBER printCount)
    /// @brief "print", or "reprint" once printed.
    Q_PROPERTY(QString printLabel READ printLabel)
    /// @brief The return is built (Loaded or a later step).
    Q_PROPERTY(bool isLoaded READ isLoaded)
    /// @brief The return is stored (Created or Submitted): its cart, reason and refund are final.
    Q_PROPERTY(bool isCreated READ isCreated)
    Q_PROPERTY(bool isSubmitted READ isSubmitted)
    /// @brief The number the server gave the submitted return; empty before.
    Q_PROPERTY(QString returnNumber MEMBER returnNumber)

public:
    using Step = ReturnInvoiceEnums::ReturnStep;

    Step step = Step::Loading;
    bool isBusy = false;
    bool isValidating = false;
    std::optional<QString> errorMessage;
    int printCount = 0;
    QString returnNumber;

    [[nodiscard]] QString errorText() const { return errorMessage.value_or(QString()); }
    [[nodiscard]] QString printLabel() const
    {
        return printCount > 0 ? QStringLiteral("reprint") : QStringLiteral("print");
    }
    /// At least the given step (a submitted return is a created one).
    [[nodiscard]] bool isAtLeast(Step other) const { return step >= other; }
    [[nodiscard]] bool isLoaded() const { return isAtLeast(Step::Loaded); }
    [[nodiscard]] bool isCreated() const { return isAtLeast(Step::Created); }
    [[nodiscard]] bool isSubmitted() const { return step == Step::Submitted; }
    /// "LoadedState(busy: false, validating: true, …)".
    [[nodiscard]] QString toString() const;

    bool operator==(const ReturnInvoiceState &) const = default;
};
