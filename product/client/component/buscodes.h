#pragma once

#include "component/common.h"

#include "gui/window/recordgone.h"

// The events of the component bus and the local requests that only the bus knows. Server
// operations and the local requests that carry a schema message are named in the schema's
// opcode.h (common::opcode).
namespace bus {

// Events.
constexpr common::Evcode StartUpEvent = -1; // after wiring; the console's manager opens the console
constexpr common::Evcode ClockTickEvent = -3; // every minute while the clock runs
constexpr common::Evcode AuditTextEvent = -32; // minor: the audit code; payload: the record, maybe ""
constexpr common::Evcode EditorOptionsEvent = -47; // the document editors reapply their options
// The server no longer knows the session (minor: the opcode it refused); the console ends it.
constexpr common::Evcode SessionEndedEvent = -66;
// A record is gone (minor: its GoneRecord::Kind; payload: its ids): every window learns it.
constexpr common::Evcode RecordGoneEvent = recordgone::Event;

// The error pair's major code with which the server refuses a session it does not know.
constexpr common::Ercode BadSessionErcode = 66;

// Window-opening requests without a payload, sent by the console.
constexpr common::Opcode OpenDocumentKeysRequest = -27;
constexpr common::Opcode OpenFolderKeysRequest = -28;
constexpr common::Opcode OpenMessageBrowserRequest = -29;
constexpr common::Opcode OpenUserGroupBrowserRequest = -31;

// The clock, started once the bus is wired and stopped when it is torn down.
constexpr common::Opcode StartClockRequest = -53;
constexpr common::Opcode StopClockRequest = -54;

// A document editor changed the editor options; answered with EditorOptionsEvent.
constexpr common::Opcode EditorOptionsChangedRequest = -57;

// A window learnt that a record is gone; answered with RecordGoneEvent (RecordNews).
constexpr common::Opcode RecordGoneRequest = recordgone::Request;

} // namespace bus
