/*
 * Reads the operating system's machine id on each call and falls back to the host name when that
 * is empty.
 */
#include "device_helper.h"

#include <QSysInfo>

QString DeviceHelper::getDeviceId()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
}
