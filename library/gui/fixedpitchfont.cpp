/*
 * Builds a fixed-pitch font from the system's family names.
 */
#include "fixedpitchfont.h"

#include <QFontDatabase>
#include <QStringList>

namespace utils {

QFont FixedPitchFont()
{
    QFont font;
    font.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    // Steers font matching when none of the families is found.
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    return font;
}

} // namespace utils
