#pragma once

#include <QObject>

/// The enumerations of the material requests; they print as PosEnums' do ("MaterialRequestType.Inward").
namespace MaterialRequestEnums
{
Q_NAMESPACE

/// The direction of the requests a screen handles. The name travels to the server: as it is for the
/// details and the validation, in lower case for the lists.
enum class MaterialRequestType { Inward, Outward };
Q_ENUM_NS(MaterialRequestType)

/// The progress of one server operation.
enum class MaterialRequestState { initial, loading, success, failure };
Q_ENUM_NS(MaterialRequestState)
} // namespace MaterialRequestEnums

using MaterialRequestEnums::MaterialRequestState;
using MaterialRequestEnums::MaterialRequestType;
