#pragma once

#include <QString>

#include <typeinfo>

/// The readable (demangled) name of a C++ type, with its namespaces.
[[nodiscard]] QString demangledTypeName(const std::type_info &type);
