#pragma once

/**
 * @class AppFonts
 * Registers the bundled Latin and Arabic faces and maps the family the screens ask for,
 * "Almarai-Montserrat", onto them.
 */
class AppFonts
{
public:
    static constexpr auto FamilyName = "Almarai-Montserrat";

    /// Returns false when a bundled face could not be registered.
    static bool load();
};
