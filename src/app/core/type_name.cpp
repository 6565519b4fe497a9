/*
 * Turns the compiler's encoded type names into readable ones, keeping the encoded name when
 * demangling fails.
 */
#include "type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString demangledTypeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

QString bareTypeName(const std::type_info &type)
{
    const QString name = demangledTypeName(type);
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}
