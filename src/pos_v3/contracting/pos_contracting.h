#pragma once

#include <QString>

#include <optional>

/// The selected contractor and contract of a transaction; nothing in the client sets them.
struct POSContracting {
    std::optional<QString> contractor;
    std::optional<QString> contract;

    bool operator==(const POSContracting &) const = default;
};
