#pragma once

#include <QString>

#include <typeinfo>

/// The readable (demangled) name of a C++ type, with its namespaces.
[[nodiscard]] QString demangledTypeName(const std::type_info &type);

/// The type's own name, without its namespaces or enclosing classes.
[[nodiscard]] QString bareTypeName(const std::type_info &type);
