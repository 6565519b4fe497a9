#pragma once

#include <QString>

/**
 * @class DeviceHelper
 * The identifier of this machine, stored with every transaction and sent with sign-in, master-data
 * requests and receipts.
 */
class DeviceHelper
{
public:
    /// The operating system's machine id (on Linux /etc/machine-id); the host name when there is none.
    [[nodiscard]] static QString getDeviceId();
};
