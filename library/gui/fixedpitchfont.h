#pragma once

#include <QFont>

namespace utils {

// A font of fixed pitch for texts laid out in columns by blanks (the passcode keypads): only its
// family is chosen, so its size follows the font of the widget that takes it, the user's.
QFont FixedPitchFont();

} // namespace utils
