#pragma once

// The security descriptor that a new folder is created with, by the document browser and the
// message browser alike. Private to the client's view library.

namespace qelt::data {
class SecurityDescriptor;
}

namespace folderdescriptor {

// Fills the descriptor of a new folder: switched on (1) for the whole day in no particular
// region, no audits, passcode, permissions or session duration, and the latest expiration date
// with no expiration action.
void initializeNew(qelt::data::SecurityDescriptor* descriptor);

} // namespace folderdescriptor
