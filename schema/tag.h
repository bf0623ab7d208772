#pragma once

#include "opcode.h"

// Request tags. The minor opcode of a request is a tag of the sender's choosing; it travels in the
// network header and comes back with the reply, so that a window tells apart the replies to the
// same operation asked for different ends, by itself or by another window. Tag 1 marks a plain
// request; the others name what the reply is for and mean something only together with the
// opcode they are sent with. Every tag the client sends is named here, and nowhere else.
namespace common::tag {

// A plain request: the only one of its kind its sender makes.
constexpr Opcode Plain = 1;

// The document editor's saves (UpdateDocument): from the Save action, and before the window
// closes with unsaved changes (the window closes once the save is stored).
constexpr Opcode Save = 0;
constexpr Opcode CloseSave = -1;

// The text of one past revision of a document (SelectDocument, blocking).
constexpr Opcode RevisionText = -4;
// The keys the user holds on the documents of a folder (SelectDocumentKey), listed in the
// document browser.
constexpr Opcode KeyList = -5;
// The user's key to a folder (SelectFolderKey), opened in the document browser.
constexpr Opcode FolderKeyList = -6;
// A document from the clipboard, under the code of the paste audit request: the select of the
// copied document, then the insert of its copy.
constexpr Opcode PasteDocument = -18;
// A document or folder moved to another folder (UpdateDocument, UpdateFolder).
constexpr Opcode MoveDocument = -22;
constexpr Opcode MoveFolder = -23;
// A message moved to another message folder (UpdateMessage for one's own, UpdateMessageUser for a
// received copy).
constexpr Opcode MoveMessage = -25;
// Every key the user holds (SelectDocumentKey, SelectFolderKey; blocking), listed in the held-keys
// windows.
constexpr Opcode DocumentKeys = -27;
constexpr Opcode FolderKeys = -28;
// A new key opened for the first time, its mark of a key never opened cleared
// (UpdateDocumentKey).
constexpr Opcode UpdateDocumentKey = -33;
// The keys of one document or folder (SelectDocumentKey, SelectFolderKey): their reply opens or
// raises the record's keyring window.
constexpr Opcode DocumentKeyring = -34;
constexpr Opcode FolderKeyring = -37;
// A document to open in the document editor (SelectDocument), or the user's key to it
// (SelectDocumentKey), whose reply opens it under that key.
constexpr Opcode OpenDocument = -35;
// The folder keys of an OpenDocumentBrowser request: one browser opens on each key's folder.
constexpr Opcode OpenFolderKey = -36;
// The sub-folders and documents of the folder a document browser opens (SelectFolder,
// SelectDocument).
constexpr Opcode OpenFolder = -38;
// A new description or name of a document or folder (UpdateDocument, UpdateFolder).
constexpr Opcode RedescribeDocument = -45;
constexpr Opcode RedescribeFolder = -46;
constexpr Opcode RenameDocument = -48;
constexpr Opcode RenameFolder = -49;
// A deleted document put back (InsertDocument), from the console's restore wizard.
constexpr Opcode RestoreDocument = -51;
// Every revision of a document (SelectDocument, blocking), for the revision history.
constexpr Opcode RevisionList = -52;
// A message the client has just created, opened in the message editor (OpenMessageEditor): it has
// no attached documents yet, and recipients only when it answers another.
constexpr Opcode NewMessage = -56;

} // namespace common::tag
