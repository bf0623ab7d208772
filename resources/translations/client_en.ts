<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Linguist</name>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>AddAll</source>
        <translation>A&amp;dd All</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>C&amp;hange</translation>
    </message>
    <message>
        <source>ChangeAll</source>
        <translation>Change &amp;All</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Contains</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>C&amp;opy</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>CreationDate</source>
        <translation>Creation Date</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>&amp;Cut</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>December</source>
        <translation>December</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Equal</source>
        <translation>Equal</translation>
    </message>
    <message>
        <source>Expiration</source>
        <translation>Expiration</translation>
    </message>
    <message>
        <source>February</source>
        <translation>February</translation>
    </message>
    <message>
        <source>File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>FindAll</source>
        <translation>F&amp;ind All</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>HomeFolder</source>
        <translation>Home Folder</translation>
    </message>
    <message>
        <source>HomeGroups</source>
        <translation>&amp;Home Groups</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>IgnoreAll</source>
        <translation>I&amp;gnore All</translation>
    </message>
    <message>
        <source>Include</source>
        <translation>&amp;Include</translation>
    </message>
    <message>
        <source>IncludeAll</source>
        <translation>Inc&amp;lude All</translation>
    </message>
    <message>
        <source>January</source>
        <translation>January</translation>
    </message>
    <message>
        <source>July</source>
        <translation>July</translation>
    </message>
    <message>
        <source>June</source>
        <translation>June</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Like</translation>
    </message>
    <message>
        <source>March</source>
        <translation>March</translation>
    </message>
    <message>
        <source>May</source>
        <translation>May</translation>
    </message>
    <message>
        <source>ModificationDate</source>
        <translation>Modification Date</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Months</translation>
    </message>
    <message>
        <source>New</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>October</source>
        <translation>October</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>O&amp;ptions</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>PasscodeDialog</source>
        <translation>Passcode Dialog</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Redescribe</source>
        <translation>Redescribe</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>R&amp;emove</translation>
    </message>
    <message>
        <source>RemoveAll</source>
        <translation>Re&amp;move All</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>ReplyAll</source>
        <translation>Reply All</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>&amp;Revert</translation>
    </message>
    <message>
        <source>RevertAll</source>
        <translation>R&amp;evert All</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>SelectAll</source>
        <translation>&amp;Select All</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>TakeTextLeftBySessionEnd</source>
        <translation>A window left open from the session that ended holds changes to '%1' that were not saved. Take that text into this window, to save it in this session? Yes closes the old window; No leaves it open, to copy from it.</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>T&amp;ools</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ViewDays</source>
        <translation>View &amp;Days</translation>
    </message>
    <message>
        <source>ViewMonths</source>
        <translation>View &amp;Months</translation>
    </message>
    <message>
        <source>ViewPermissions</source>
        <translation>View &amp;Permissions</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>AccessDenied</source>
        <translation>Access denied.</translation>
    </message>
    <message>
        <source>AllOfTheFollowing</source>
        <translation>All of the following</translation>
    </message>
    <message>
        <source>AnyOfTheFollowing</source>
        <translation>Any of the following</translation>
    </message>
    <message>
        <source>CloseStatusTip</source>
        <translation>Close this window.</translation>
    </message>
    <message>
        <source>ConditionKeyHasExpiredDate</source>
        <translation>Key has expired.</translation>
    </message>
    <message>
        <source>ConditionKeyNotActive</source>
        <translation>Key not active.</translation>
    </message>
    <message>
        <source>ConditionKeyNotActiveDay</source>
        <translation>Key not active today.</translation>
    </message>
    <message>
        <source>ConditionKeyNotActiveMonth</source>
        <translation>Key not active this month.</translation>
    </message>
    <message>
        <source>ConditionKeyNotActiveNow</source>
        <translation>Key not active now.</translation>
    </message>
    <message>
        <source>ConditionKeyViewPermissionDenied</source>
        <translation>Key view permission denied.</translation>
    </message>
    <message>
        <source>CopyFromClipboard</source>
        <translation>Copy from clipboard</translation>
    </message>
    <message>
        <source>CopyToClipboard</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>DeleteStatusTip</source>
        <translation>Delete the currently selection.</translation>
    </message>
    <message>
        <source>DeleteToolTip</source>
        <translation>Delete Key&lt;p&gt;&lt;small&gt;Delete the current selection.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DoYouWantToSaveYourChanges</source>
        <translation>Do you want to save your changes</translation>
    </message>
    <message>
        <source>ExportToPdfFile</source>
        <translation>Export to PDF file</translation>
    </message>
    <message>
        <source>ExportToTextFile</source>
        <translation>Export to text file</translation>
    </message>
    <message>
        <source>FilterContentsCopiedToClipboard</source>
        <translation>Co&amp;pied to the Clipboard</translation>
    </message>
    <message>
        <source>FilterContentsExportedToPdfFile</source>
        <translation>E&amp;xported to a PDF File</translation>
    </message>
    <message>
        <source>FilterContentsExportedToTextFile</source>
        <translation>Exported to a Text Fi&amp;le</translation>
    </message>
    <message>
        <source>FilterContentsLabel</source>
        <translation>Display messages that can be</translation>
    </message>
    <message>
        <source>FilterContentsPrinted</source>
        <translation>Pri&amp;nted</translation>
    </message>
    <message>
        <source>GeneralTab</source>
        <translation>General</translation>
    </message>
    <message>
        <source>GreaterThan</source>
        <translation>Greater than</translation>
    </message>
    <message>
        <source>GreaterThanOrEqual</source>
        <translation>Greater than or equal</translation>
    </message>
    <message>
        <source>IncorrectPasscode</source>
        <translation>Incorrect passcode; please try again.</translation>
    </message>
    <message>
        <source>LessThan</source>
        <translation>Less than</translation>
    </message>
    <message>
        <source>LessThanOrEqual</source>
        <translation>Less than or equal</translation>
    </message>
    <message>
        <source>NotEqual</source>
        <translation>Not equal</translation>
    </message>
    <message>
        <source>NotLike</source>
        <translation>Not like</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>P01BL</source>
        <translation>1</translation>
    </message>
    <message>
        <source>P02BL</source>
        <translation>2  ABC</translation>
    </message>
    <message>
        <source>P03BL</source>
        <translation>3  DEF</translation>
    </message>
    <message>
        <source>P04BL</source>
        <translation>4  GHI</translation>
    </message>
    <message>
        <source>P05BL</source>
        <translation>5  JKL</translation>
    </message>
    <message>
        <source>P06BL</source>
        <translation>6  MNO</translation>
    </message>
    <message>
        <source>P07BL</source>
        <translation>7 PQRS</translation>
    </message>
    <message>
        <source>P08BL</source>
        <translation>8  TUV</translation>
    </message>
    <message>
        <source>P09BL</source>
        <translation>9 WXYZ</translation>
    </message>
    <message>
        <source>P10BL</source>
        <translation>Enter </translation>
    </message>
    <message>
        <source>P11BL</source>
        <translation>0     </translation>
    </message>
    <message>
        <source>P12BL</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>PermissionCopyDocumentContentsFromClipboard</source>
        <translation>Allow the contents of the document to be copied &amp;from the clipboard</translation>
    </message>
    <message>
        <source>PermissionCopyDocumentContentsToClipboard</source>
        <translation>&amp;Allow the contents of the document to be copied to the clipboard</translation>
    </message>
    <message>
        <source>PermissionExportDocumentContentsToPdfFile</source>
        <translation>A&amp;llow the contents of the document to be exported to a PDF file</translation>
    </message>
    <message>
        <source>PermissionExportDocumentContentsToTextFile</source>
        <translation>Allow the contents of the document to be &amp;exported to a text file</translation>
    </message>
    <message>
        <source>PermissionPrintDocumentContents</source>
        <translation>Allow the contents of the document to be &amp;printed</translation>
    </message>
    <message>
        <source>PermissionSearchDocumentContents</source>
        <translation>Allow the contents of the document to be &amp;searched</translation>
    </message>
    <message>
        <source>PermissionUpdateDocument</source>
        <translation>Allow the contents of the document to be &amp;updated</translation>
    </message>
    <message>
        <source>PermissionViewDocumentContents</source>
        <translation>Allow the contents of the document to be &amp;viewed</translation>
    </message>
    <message>
        <source>PrintPreview</source>
        <translation>P&amp;rint Preview...</translation>
    </message>
    <message>
        <source>QDateFormat</source>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>QDateTimeFormat</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>QuestionMark</source>
        <translation>?</translation>
    </message>
    <message>
        <source>RevertAllStatusTip</source>
        <translation>Discard changes.</translation>
    </message>
    <message>
        <source>SaveAllStatusTip</source>
        <translation>Save all changes.</translation>
    </message>
    <message>
        <source>SaveAllToolTip</source>
        <translation>Save all changes.</translation>
    </message>
    <message>
        <source>SaveStatusTip</source>
        <translation>Save your changes.</translation>
    </message>
    <message>
        <source>SaveToolTip</source>
        <translation>Save Changes&lt;p&gt;&lt;small&gt;Save your changes.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>SearchFor</source>
        <translation>Search &amp;for</translation>
    </message>
    <message>
        <source>SetActiveHours</source>
        <translation>Set &amp;Active Hours...</translation>
    </message>
    <message>
        <source>SetActiveHoursStatusTip</source>
        <translation>Set the hours of the days during which the key will be active.</translation>
    </message>
    <message>
        <source>SetActiveHoursToolTip</source>
        <translation>Set Active Hours&lt;p&gt;&lt;small&gt;Set the hours of the day during which the key will be active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>SetExpirationDate</source>
        <translation>Set &amp;Expiration Date...</translation>
    </message>
    <message>
        <source>SetExpirationDateStatusTip</source>
        <translation>Set the expiration date for the key.</translation>
    </message>
    <message>
        <source>SetExpirationDateToolTip</source>
        <translation>Set Expiration Date&lt;p&gt;&lt;small&gt;Set the expiration date for the key.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>SetPasscode</source>
        <translation>Set &amp;Passcode...</translation>
    </message>
    <message>
        <source>SetPasscodeStatusTip</source>
        <translation>Set a passcode for the key.</translation>
    </message>
    <message>
        <source>SetPasscodeToolTip</source>
        <translation>Set Passcode&lt;p&gt;&lt;small&gt;Set a passcode for the key.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>SetSessionDuration</source>
        <translation>&amp;Set Session Duration...</translation>
    </message>
    <message>
        <source>SetSessionDurationStatusTip</source>
        <translation>Set a session duration for the key.</translation>
    </message>
    <message>
        <source>SetSessionDurationToolTip</source>
        <translation>Set Session Duration&lt;p&gt;&lt;small&gt;Set the session duration for the key.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ShowPassword</source>
        <translation>S&amp;how password</translation>
    </message>
    <message>
        <source>StandardToolbar</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>UserGroups</source>
        <translation>My &amp;Groups</translation>
    </message>
    <message>
        <source>ViewDaysStatusTip</source>
        <translation>View the days of the week on which the keys are active.</translation>
    </message>
    <message>
        <source>ViewDaysToolTip</source>
        <translation>View Days&lt;p&gt;&lt;small&gt;View the days of the week during which the keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewMonthsStatusTip</source>
        <translation>View the months of the year during which the keys are active.</translation>
    </message>
    <message>
        <source>ViewMonthsToolTip</source>
        <translation>View Months&lt;p&gt;&lt;small&gt;View the months of the year during which the keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewPermissionsStatusTip</source>
        <translation>View the permissions of the keys.</translation>
    </message>
    <message>
        <source>ViewPermissionsToolTip</source>
        <translation>View Permissions&lt;p&gt;&lt;small&gt;View the permissions of the keys.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>AboutQELT</source>
        <translation>&amp;About Talvessa...</translation>
    </message>
    <message>
        <source>AboutQELTTitle</source>
        <translation>About Talvessa</translation>
    </message>
    <message>
        <source>QeltCopyrightNotice</source>
        <translation>&lt;p&gt;&lt;b&gt;Talvessa Client&lt;/b&gt; version %1, made by the Talvessa Project. Use of this program is subject to the end-user licence agreement below.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>HomePageChoice1Url</source>
        <translation>https://duckduckgo.com/</translation>
    </message>
    <message>
        <source>HomePageChoice2Url</source>
        <translation>https://www.google.com/</translation>
    </message>
    <message>
        <source>HomePageChoice3Url</source>
        <translation>https://www.bing.com/</translation>
    </message>
    <message>
        <source>HomePageChoice4Url</source>
        <translation>https://search.yahoo.com/</translation>
    </message>
    <message>
        <source>HomePageChoice5Url</source>
        <translation>https://www.ecosia.org/</translation>
    </message>
    <message>
        <source>SaveAll</source>
        <translation>Save &amp;All</translation>
    </message>
    <message>
        <source>RevertStatusTip</source>
        <translation>Discard your changes.</translation>
    </message>
    <message>
        <source>SearchFailed</source>
        <translation>The search could not be made.</translation>
    </message>
    <message>
        <source>KeysNotListed</source>
        <translation>Your keys could not be read from the server.</translation>
    </message>
    <message>
        <source>KeysNotRefreshed</source>
        <translation>Your keys could not be read again from the server; the list shows them as they were last read.</translation>
    </message>
    <message>
        <source>StoredSettingNotUsed</source>
        <translation>The stored %1 “%2” was not used. %3</translation>
    </message>
    <message>
        <source>StoredBooleanReason</source>
        <translation>It must be true or false.</translation>
    </message>
    <message>
        <source>StoredAreaReason</source>
        <translation>It must be 1, 2, 4 or 8: left, right, top or bottom.</translation>
    </message>
    <message>
        <source>StoredActivationMode</source>
        <translation>messages selection mode</translation>
    </message>
    <message>
        <source>StoredDisplayChoice</source>
        <translation>choice whether to display the %1 by default</translation>
    </message>
    <message>
        <source>StoredAreaChoice</source>
        <translation>area of the %1</translation>
    </message>
    <message>
        <source>StoredBreakChoice</source>
        <translation>choice whether to add a tool bar break before the %1</translation>
    </message>
    <message>
        <source>StoredStandardToolBar</source>
        <translation>standard tool bar</translation>
    </message>
    <message>
        <source>StoredFormattingToolBar</source>
        <translation>formatting tool bar</translation>
    </message>
    <message>
        <source>StoredIconToolBar</source>
        <translation>icon tool bar</translation>
    </message>
    <message>
        <source>StoredUrlAttachmentsDock</source>
        <translation>URL attachments dock</translation>
    </message>
    <message>
        <source>StoredRevisionHistoryDock</source>
        <translation>revision history dock</translation>
    </message>
    <message>
        <source>StoredActivationModeReason</source>
        <translation>It must be 0 (every message) or 1 (the messages in no folder).</translation>
    </message>
    <message>
        <source>StoredServerName</source>
        <translation>server name</translation>
    </message>
    <message>
        <source>StoredServerPort</source>
        <translation>server port</translation>
    </message>
    <message>
        <source>StoredDefaultTimeZone</source>
        <translation>default time zone</translation>
    </message>
    <message>
        <source>StoredPictureDirectory</source>
        <translation>picture folder</translation>
    </message>
    <message>
        <source>StoredPictureDirectoryReason</source>
        <translation>It must be the name of a folder.</translation>
    </message>
    <message>
        <source>StoredWindowSize</source>
        <translation>size of this window</translation>
    </message>
    <message>
        <source>StoredWindowSizeReason</source>
        <translation>It must be a width and a height of at least one pixel.</translation>
    </message>
    <message>
        <source>StoredWindowPosition</source>
        <translation>position of this window</translation>
    </message>
    <message>
        <source>StoredWindowPositionReason</source>
        <translation>It must be a point on the screen.</translation>
    </message>
    <message>
        <source>UnknownTimeZoneReason</source>
        <translation>The time-zone database knows no zone of that name.</translation>
    </message>
    <message>
        <source>NoReplyReason</source>
        <translation>No reply was received from the server.</translation>
    </message>
    <message>
        <source>CancelledReason</source>
        <translation>Cancelled before the server answered.</translation>
    </message>
    <message>
        <source>OutcomeUnknownReason</source>
        <translation>Your request went out, but no reply came: the change may or may not have been made. The window reads it back when the server next answers.</translation>
    </message>
    <message>
        <source>OutcomeUnknownWarning</source>
        <translation>The server may or may not have done what you asked.</translation>
    </message>
    <message>
        <source>ReplyTooLargeReason</source>
        <translation>The server's reply was too large.</translation>
    </message>
    <message>
        <source>ReplyTooLargeOutcomeUnknownReason</source>
        <translation>The server's reply was too large: the change may or may not have been made. The window reads it back when the server next answers.</translation>
    </message>
    <message>
        <source>ListingNotReadPane</source>
        <translation>This could not be read from the server: %1</translation>
    </message>
    <message>
        <source>ServerErrorReason</source>
        <translation>The server refused the request: %1 (error %2, %3).</translation>
    </message>
    <message>
        <source>SessionEndedReason</source>
        <translation>Your session has ended.</translation>
    </message>
    <message>
        <source>ActionCancelledStatus</source>
        <translation>The action was cancelled.</translation>
    </message>
    <message>
        <source>SessionEndedWindowStatus</source>
        <translation>Your session has ended: this window can no longer save. You can still copy, export or print what it shows until you close it.</translation>
    </message>
    <message>
        <source>RecordDeletedWindowStatus</source>
        <translation>What this window shows has been deleted: it can no longer save. You can still copy, export or print what it shows until you close it.</translation>
    </message>
    <message>
        <source>SessionEndedChangesNotSaved</source>
        <translation>Your session has ended: the changes you made to '%1' can no longer be saved. Close the window and discard them?</translation>
    </message>
    <message>
        <source>UnreadableReplyReason</source>
        <translation>The server's reply could not be read.</translation>
    </message>
    <message>
        <source>UnserializableRequestReason</source>
        <translation>The client could not put the request into a message: it was not sent.</translation>
    </message>
    <message>
        <source>RecordNoLongerExistsReason</source>
        <translation>The server no longer holds it.</translation>
    </message>
    <message>
        <source>NotCarriedOutReason</source>
        <translation>The server did not carry it out.</translation>
    </message>
    <message>
        <source>DuplicateNameReason</source>
        <translation>One of that name already exists.</translation>
    </message>
    <message>
        <source>MissingReferenceReason</source>
        <translation>The folder, group or message it belongs to no longer exists.</translation>
    </message>
    <message>
        <source>StillReferencedReason</source>
        <translation>It is not empty or still in use.</translation>
    </message>
    <message>
        <source>NotFoundReason</source>
        <translation>It no longer exists.</translation>
    </message>
    <message>
        <source>NotPermittedReason</source>
        <translation>You are not allowed to do this.</translation>
    </message>
    <message>
        <source>DatabaseErrorReason</source>
        <translation>The server's database refused it (SQLSTATE %1).</translation>
    </message>
    <message>
        <source>KeysName</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>SummaryName</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>IntroductionName</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>FoldersName</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>PreviousFolder</source>
        <translation>Previous folder</translation>
    </message>
    <message>
        <source>NextFolder</source>
        <translation>Next folder</translation>
    </message>
    <message>
        <source>SearchResultsName</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>SearchCriteriaName</source>
        <translation>Search criteria</translation>
    </message>
    <message>
        <source>PreviousMonth</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>NextMonth</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>CalendarDays</source>
        <translation>%1, days of the month</translation>
    </message>
    <message>
        <source>ToolBarExtension</source>
        <translation>More tools</translation>
    </message>
    <message>
        <source>RuleMet</source>
        <translation>met</translation>
    </message>
    <message>
        <source>RuleNotMet</source>
        <translation>not met yet</translation>
    </message>
</context>
<context>
    <name>ClientLogEvent</name>
    <message>
        <source>documentDescription</source>
        <translation>documentDescription</translation>
    </message>
    <message>
        <source>documentId</source>
        <translation>documentId</translation>
    </message>
    <message>
        <source>documentIdList</source>
        <translation>documentIdList</translation>
    </message>
    <message>
        <source>documentName</source>
        <translation>documentName</translation>
    </message>
    <message>
        <source>folderDescription</source>
        <translation>folderDescription</translation>
    </message>
    <message>
        <source>folderId</source>
        <translation>folderId</translation>
    </message>
    <message>
        <source>folderIdList</source>
        <translation>folderIdList</translation>
    </message>
    <message>
        <source>folderName</source>
        <translation>folderName</translation>
    </message>
    <message>
        <source>messageId</source>
        <translation>messageId</translation>
    </message>
    <message>
        <source>messageIdList</source>
        <translation>messageIdList</translation>
    </message>
    <message>
        <source>messageSubject</source>
        <translation>messageSubject</translation>
    </message>
    <message>
        <source>userFirstName</source>
        <translation>userFirstName</translation>
    </message>
    <message>
        <source>userId</source>
        <translation>userId</translation>
    </message>
    <message>
        <source>userIdList</source>
        <translation>userIdList</translation>
    </message>
    <message>
        <source>userLastName</source>
        <translation>userLastName</translation>
    </message>
    <message>
        <source>userMiddleName</source>
        <translation>userMiddleName</translation>
    </message>
</context>
<context>
    <name>ReplyLogEvent</name>
    <message>
        <source>DatabaseExecuteStatementErMsg</source>
        <translation>database execute statement error</translation>
    </message>
    <message>
        <source>DatabasePrepareStatementErMsg</source>
        <translation>database prepare statement error</translation>
    </message>
    <message>
        <source>DatabaseRuntimeErMsg</source>
        <translation>Database runtime error message.</translation>
    </message>
    <message>
        <source>ProtoParseFromStringErMsg</source>
        <translation>proto parse from string error</translation>
    </message>
    <message>
        <source>ProtoSerializeToStringErMsg</source>
        <translation>proto serialize to string error</translation>
    </message>
    <message>
        <source>ServiceBadDocumentIdErMsg</source>
        <translation>service bad document id error</translation>
    </message>
    <message>
        <source>ServiceBadDocumentKeyIdErMsg</source>
        <translation>service bad document key id error</translation>
    </message>
    <message>
        <source>ServiceBadDocumentSysEndErMsg</source>
        <translation>service bad document sys end error</translation>
    </message>
    <message>
        <source>ServiceBadFolderIdErMsg</source>
        <translation>service bad folder id error</translation>
    </message>
    <message>
        <source>ServiceBadFolderKeyIdErMsg</source>
        <translation>service bad folder key id error</translation>
    </message>
    <message>
        <source>ServiceBadGroupIdErMsg</source>
        <translation>service bad group id error</translation>
    </message>
    <message>
        <source>ServiceBadGroupKeyIdErMsg</source>
        <translation>service bad group key id error</translation>
    </message>
    <message>
        <source>ServiceBadIdErMsg</source>
        <translation>service bad id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageDocumentDocumentIdErMsg</source>
        <translation>service bad message document document id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageDocumentMessageIdErMsg</source>
        <translation>service bad message document message id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageFolderIdErMsg</source>
        <translation>service bad message folder id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageFolderNameErMsg</source>
        <translation>service bad message folder name error</translation>
    </message>
    <message>
        <source>ServiceBadMessageFolderParentIdErMsg</source>
        <translation>service bad message folder parent id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageFolderUserIdErMsg</source>
        <translation>service bad message folder user id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageIdErMsg</source>
        <translation>service bad message id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageSubjectErMsg</source>
        <translation>service bad message subject error</translation>
    </message>
    <message>
        <source>ServiceBadMessageTimeDifferentialErMsg</source>
        <translation>service bad message time differential error</translation>
    </message>
    <message>
        <source>ServiceBadMessageUserIdErMsg</source>
        <translation>service bad message user id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageUserMessageIdErMsg</source>
        <translation>service bad message user message id error</translation>
    </message>
    <message>
        <source>ServiceBadMessageUserUserIdErMsg</source>
        <translation>service bad message user user id error</translation>
    </message>
    <message>
        <source>ServiceBadNameErMsg</source>
        <translation>service bad name error</translation>
    </message>
    <message>
        <source>ServiceBadPasswordErMsg</source>
        <translation>service bad password error</translation>
    </message>
    <message>
        <source>ServiceBadSequenceValueErMsg</source>
        <translation>service bad sequence value error</translation>
    </message>
    <message>
        <source>ServiceBadServerTimezoneErMsg</source>
        <translation>service bad server time zone error</translation>
    </message>
    <message>
        <source>ServiceBadSessionIdErMsg</source>
        <translation>service bad session id error</translation>
    </message>
    <message>
        <source>ServiceBadUserGroupGroupIdErMsg</source>
        <translation>service bad user group group id error</translation>
    </message>
    <message>
        <source>ServiceBadUserGroupIdErMsg</source>
        <translation>service bad user group id error</translation>
    </message>
    <message>
        <source>ServiceBadUserIdErMsg</source>
        <translation>service bad user id error</translation>
    </message>
    <message>
        <source>ServiceCannotAllocateMessageBlockErMsg</source>
        <translation>service cannot allocate message block error</translation>
    </message>
    <message>
        <source>ServiceDecryptionAuthenticationErMsg</source>
        <translation>service decryption authentication error</translation>
    </message>
    <message>
        <source>ServiceEncryptionAuthenticationErMsg</source>
        <translation>service encryption authentication error</translation>
    </message>
    <message>
        <source>ServiceInsertSessionRecordErMsg</source>
        <translation>service insert session record error</translation>
    </message>
    <message>
        <source>ServiceInvalidMajorProtocolErMsg</source>
        <translation>service invalid major protocol error</translation>
    </message>
    <message>
        <source>ServiceInvalidMinorProtocolErMsg</source>
        <translation>service invalid minor protocol error</translation>
    </message>
    <message>
        <source>ServiceNoDataFoundErMsg</source>
        <translation>service no data found error</translation>
    </message>
    <message>
        <source>ServiceNoUserFoundErMsg</source>
        <translation>service no user found error</translation>
    </message>
    <message>
        <source>ServiceVerifyMessageDatabaseErMsg</source>
        <translation>service verify message database error</translation>
    </message>
    <message>
        <source>UnknownErMsg</source>
        <translation>unknown error</translation>
    </message>
</context>
<context>
    <name>AuthenticateUserLogEvent</name>
    <message>
        <source>Name</source>
        <translation>authenticate user</translation>
    </message>
</context>
<context>
    <name>CopyDocumentToClipboardLogEvent</name>
    <message>
        <source>Name</source>
        <translation>copy document to clipboard</translation>
    </message>
</context>
<context>
    <name>CopyMessageToClipboardLogEvent</name>
    <message>
        <source>Name</source>
        <translation>copy message to clipboard</translation>
    </message>
</context>
<context>
    <name>DeleteDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>delete document</translation>
    </message>
</context>
<context>
    <name>DeleteFolderLogEvent</name>
    <message>
        <source>Name</source>
        <translation>delete folder</translation>
    </message>
</context>
<context>
    <name>DeleteMessageDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>delete message document</translation>
    </message>
</context>
<context>
    <name>DeleteMessageLogEvent</name>
    <message>
        <source>Name</source>
        <translation>delete message</translation>
    </message>
</context>
<context>
    <name>DeleteMessageUserLogEvent</name>
    <message>
        <source>Name</source>
        <translation>delete message user</translation>
    </message>
</context>
<context>
    <name>ExportDocumentToPdfFileLogEvent</name>
    <message>
        <source>Name</source>
        <translation>export document to pdf file</translation>
    </message>
</context>
<context>
    <name>ExportDocumentToTextFileLogEvent</name>
    <message>
        <source>Name</source>
        <translation>export document to text file</translation>
    </message>
</context>
<context>
    <name>ExportMessageToPdfFileLogEvent</name>
    <message>
        <source>Name</source>
        <translation>export message to pdf file</translation>
    </message>
</context>
<context>
    <name>ExportMessageToTextFileLogEvent</name>
    <message>
        <source>Name</source>
        <translation>export message to text file</translation>
    </message>
</context>
<context>
    <name>InsertDocumentKeyLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert document key</translation>
    </message>
</context>
<context>
    <name>InsertDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert document</translation>
    </message>
</context>
<context>
    <name>InsertFolderKeyLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert folder key</translation>
    </message>
</context>
<context>
    <name>InsertFolderLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert folder</translation>
    </message>
</context>
<context>
    <name>InsertMessageDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert message document</translation>
    </message>
</context>
<context>
    <name>InsertMessageLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert message</translation>
    </message>
</context>
<context>
    <name>InsertMessageUserLogEvent</name>
    <message>
        <source>Name</source>
        <translation>insert message user</translation>
    </message>
</context>
<context>
    <name>PasteDocumentFromClipboardLogEvent</name>
    <message>
        <source>Name</source>
        <translation>paste document from clipboard</translation>
    </message>
</context>
<context>
    <name>PasteMessageFromClipboardLogEvent</name>
    <message>
        <source>Name</source>
        <translation>paste message from clipboard</translation>
    </message>
</context>
<context>
    <name>PrintDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>print document</translation>
    </message>
</context>
<context>
    <name>PrintMessageLogEvent</name>
    <message>
        <source>Name</source>
        <translation>print message</translation>
    </message>
</context>
<context>
    <name>SelectDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>select document</translation>
    </message>
</context>
<context>
    <name>SelectFolderLogEvent</name>
    <message>
        <source>Name</source>
        <translation>select folder</translation>
    </message>
</context>
<context>
    <name>SelectMessageLogEvent</name>
    <message>
        <source>Name</source>
        <translation>select message</translation>
    </message>
</context>
<context>
    <name>SelectUserLogEvent</name>
    <message>
        <source>Name</source>
        <translation>select user</translation>
    </message>
</context>
<context>
    <name>TerminateUserSessionLogEvent</name>
    <message>
        <source>Name</source>
        <translation>terminate user session</translation>
    </message>
</context>
<context>
    <name>UpdateDocumentLogEvent</name>
    <message>
        <source>Name</source>
        <translation>update document</translation>
    </message>
</context>
<context>
    <name>UpdateFolderLogEvent</name>
    <message>
        <source>Name</source>
        <translation>update folder</translation>
    </message>
</context>
<context>
    <name>UpdateMessageLogEvent</name>
    <message>
        <source>Name</source>
        <translation>update message</translation>
    </message>
</context>
<context>
    <name>DocumentRevisionDialog</name>
    <message>
        <source>WindowTitle</source>
        <translation>Document '%1' (revision %2)</translation>
    </message>
</context>
<context>
    <name>ExchangeProgressDialog</name>
    <message>
        <source>WindowTitle</source>
        <translation>Please Wait</translation>
    </message>
    <message>
        <source>WaitingForServer</source>
        <translation>Waiting for %1 …</translation>
    </message>
</context>
<context>
    <name>PasscodeDialog</name>
    <message>
        <source>PasscodeDialog</source>
        <translation>Enter Passcode</translation>
    </message>
    <message>
        <source>P01BL</source>
        <translation>1</translation>
    </message>
    <message>
        <source>P02BL</source>
        <translation>2  ABC</translation>
    </message>
    <message>
        <source>P03BL</source>
        <translation>3  DEF</translation>
    </message>
    <message>
        <source>P04BL</source>
        <translation>4  GHI</translation>
    </message>
    <message>
        <source>P05BL</source>
        <translation>5  JKL</translation>
    </message>
    <message>
        <source>P06BL</source>
        <translation>6  MNO</translation>
    </message>
    <message>
        <source>P07BL</source>
        <translation>7 PQRS</translation>
    </message>
    <message>
        <source>P08BL</source>
        <translation>8  TUV</translation>
    </message>
    <message>
        <source>P09BL</source>
        <translation>9 WXYZ</translation>
    </message>
    <message>
        <source>P10BL</source>
        <translation>Enter </translation>
    </message>
    <message>
        <source>P11BL</source>
        <translation>0     </translation>
    </message>
    <message>
        <source>P12BL</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>PasscodeName</source>
        <translation>Passcode</translation>
    </message>
</context>
<context>
    <name>AbstractConsoleView</name>
    <message>
        <source>LogNotViewed</source>
        <translation>The audit trail is not shown. View &gt; View Log shows it from then on.</translation>
    </message>
    <message>
        <source>LogViewedEmpty</source>
        <translation>Showing the audit trail: each audited action appears here as it happens.</translation>
    </message>
    <message>
        <source>LogOn</source>
        <translation>Log &amp;on...</translation>
    </message>
    <message>
        <source>LogOff</source>
        <translation>&amp;Log off...</translation>
    </message>
    <message>
        <source>NetworkSettings</source>
        <translation>&amp;Network settings...</translation>
    </message>
    <message>
        <source>ViewLog</source>
        <translation>&amp;View Log</translation>
    </message>
    <message>
        <source>LogOnStatusTip</source>
        <translation>Log on to access your account.</translation>
    </message>
    <message>
        <source>LogOffStatusTip</source>
        <translation>Log off to end your session.</translation>
    </message>
    <message>
        <source>NetworkSettingsStatusTip</source>
        <translation>Configure your network settings.</translation>
    </message>
    <message>
        <source>ViewLogStatusTip</source>
        <translation>View the event log.</translation>
    </message>
    <message>
        <source>LogOnToolTip</source>
        <translation>Log On&lt;p&gt;&lt;small&gt;Log on to access your account.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>LogOffToolTip</source>
        <translation>Log Off&lt;p&gt;&lt;small&gt;Log off to end your session.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NetworkSettingsToolTip</source>
        <translation>Network Settings&lt;p&gt;&lt;small&gt;Configure your network settings.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewLogToolTip</source>
        <translation>View Log&lt;p&gt;&lt;small&gt;View the event log.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>AuthenticateUser</source>
        <translation>Authenticate User</translation>
    </message>
    <message>
        <source>AuthenticateUserNoEr</source>
        <translation>You have been successfully authenticated.</translation>
    </message>
    <message>
        <source>AuthenticateUserDatabaseConnectionEr</source>
        <translation>Authenticate user database connection error.</translation>
    </message>
    <message>
        <source>AuthenticateUserDatabaseExecuteStatementEr</source>
        <translation>Cannot execute a database statement; please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserDatabaseInvalidArgumentEr</source>
        <translation>Authenticate user database invalid argument error.</translation>
    </message>
    <message>
        <source>AuthenticateUserDatabaseNullPointerEr</source>
        <translation>Authenticate user database null pointer error.</translation>
    </message>
    <message>
        <source>AuthenticateUserDatabasePrepareStatementEr</source>
        <translation>Cannot prepare a database statement; please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceBadPasswordEr</source>
        <translation>Incorrect password; please try again.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceBadSequenceValueEr</source>
        <translation>Bad sequence value: please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceDecryptionAuthenticationEr</source>
        <translation>Decryption error: please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceEncryptionAuthenticationEr</source>
        <translation>Encryption error: please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceInsertSessionRecordEr</source>
        <translation>Cannot create a session; please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceInvalidMajorProtocolEr</source>
        <translation>Please uninstall this version of the program and install the latest version (you can always download the latest version of this program from &lt;a href="https://talvessa.example/download"&gt;https://talvessa.example/download&lt;/a&gt;).</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceInvalidMinorProtocolEr</source>
        <translation>Please uninstall this version of the program and install the latest version (you can always download the latest version of this program from &lt;a href="https://talvessa.example/download"&gt;https://talvessa.example/download&lt;/a&gt;).</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceNoUserFoundEr</source>
        <translation>Incorrect user name; please try again.</translation>
    </message>
    <message>
        <source>AuthenticateUserServiceNoReplyEr</source>
        <translation>No reply was received from the server %1 at port %2; please verify the following:&lt;ul&gt;&lt;li&gt;Your computer has network and Internet access&lt;/li&gt;&lt;li&gt;Your computer has the correct date and time settings&lt;/li&gt;&lt;li&gt;The correct Server Name is displayed in Network Settings&lt;/li&gt;&lt;li&gt;The correct Server Port number is displayed in Network Settings&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>AuthenticateUserDefaultEr</source>
        <translation>Authentication failed (with major error code %1 and minor error code %2); please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>LogName</source>
        <translation>Event log</translation>
    </message>
</context>
<context>
    <name>ConsoleView</name>
    <message>
        <source>DictionaryNotRead</source>
        <translation>The words of your dictionary could not be read from the server, so the editors may mark them as misspelt. %1</translation>
    </message>
    <message>
        <source>LogonKeysNotNamed</source>
        <translation>&lt;p&gt;This client has no logon keys, so it cannot log on.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>LogonKeyPublicNotNamed</source>
        <translation>&lt;p&gt;The server&apos;s public key is not named: %1 names no file.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>LogonKeyPublicUnreadable</source>
        <translation>&lt;p&gt;The server&apos;s public key %1, named by %2, cannot be read: %3&lt;/p&gt;</translation>
    </message>
    <message>
        <source>LogonKeyPrivateUnreadable</source>
        <translation>&lt;p&gt;The client&apos;s private key %1, named by %2, cannot be read: %3&lt;/p&gt;</translation>
    </message>
    <message>
        <source>LogonKeySetting</source>
        <translation>the setting %1 in %2</translation>
    </message>
    <message>
        <source>LogonKeyFileMissing</source>
        <translation>there is no such file.</translation>
    </message>
    <message>
        <source>LogonKeyFileNotReadable</source>
        <translation>this user may not read the file.</translation>
    </message>
    <message>
        <source>LogonKeyFileNoPrivateKey</source>
        <translation>the file holds no private key in PEM form.</translation>
    </message>
    <message>
        <source>LogonKeyFileNoPublicKey</source>
        <translation>the file holds no public key in PEM form.</translation>
    </message>
    <message>
        <source>LogonKeyNoPassphrase</source>
        <translation>the key is encrypted, and TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE gives no passphrase.</translation>
    </message>
    <message>
        <source>LogonKeyWrongPassphrase</source>
        <translation>the key is encrypted, and the passphrase TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE gives is not its passphrase.</translation>
    </message>
    <message>
        <source>LogonKeysWhatToSet</source>
        <translation>&lt;p&gt;Your administrator gives you two files: the client&apos;s private key and the server&apos;s public key. Name them in the environment variables TALVESSA_CLIENT_PRIVATE_KEY_FILE and TALVESSA_SERVER_PUBLIC_KEY_FILE, or in the settings LogonKeys/ClientPrivateKeyFile and LogonKeys/ServerPublicKeyFile: in your own settings file %1 or, for every user of this computer, in %2. An encrypted private key also needs its passphrase in TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>UserGroupBrowser</source>
        <translation>My &amp;User Groups...</translation>
    </message>
    <message>
        <source>MessageBrowser</source>
        <translation>&amp;Message Browser...</translation>
    </message>
    <message>
        <source>DocumentBrowser</source>
        <translation>&amp;Document Browser...</translation>
    </message>
    <message>
        <source>DocumentKeys</source>
        <translation>My Document &amp;Keyring...</translation>
    </message>
    <message>
        <source>FolderKeys</source>
        <translation>My &amp;Folder Keyring...</translation>
    </message>
    <message>
        <source>PictureDirectories</source>
        <translation>&amp;Picture Directories...</translation>
    </message>
    <message>
        <source>RestoreDocument</source>
        <translation>Restore &amp;Document...</translation>
    </message>
    <message>
        <source>ResetPassword</source>
        <translation>&amp;Reset Password...</translation>
    </message>
    <message>
        <source>NewUserGroupBrowserStatusTip</source>
        <translation>Create a window to view and edit your user groups.</translation>
    </message>
    <message>
        <source>NewMessageBrowserStatusTip</source>
        <translation>Create a Message Browser to view and edit your messages.</translation>
    </message>
    <message>
        <source>NewDocumentBrowserStatusTip</source>
        <translation>Create a Document Browser to view and edit your folders and documents.</translation>
    </message>
    <message>
        <source>NewDocumentKeysStatusTip</source>
        <translation>Create a window to view document keys created for you by other users.</translation>
    </message>
    <message>
        <source>NewFolderKeysStatusTip</source>
        <translation>Create a window to view folder keys created for you by other users.</translation>
    </message>
    <message>
        <source>PictureDirectoriesStatusTip</source>
        <translation>Edit the directories that are searched for pictures when displaying content.</translation>
    </message>
    <message>
        <source>RestoreDocumentStatusTip</source>
        <translation>Restore a document you have deleted.</translation>
    </message>
    <message>
        <source>DocumentNotRestored</source>
        <translation>The document '%1' was not restored.</translation>
    </message>
    <message>
        <source>DocumentRestored</source>
        <translation>The document '%1' was restored.</translation>
    </message>
    <message>
        <source>ResetPasswordStatusTip</source>
        <translation>Reset your password.</translation>
    </message>
    <message>
        <source>NewUserGroupBrowserToolTip</source>
        <translation>User Groups&lt;p&gt;&lt;small&gt;Create a window to view and edit your user groups.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewMessageBrowserToolTip</source>
        <translation>Message Browser&lt;p&gt;&lt;small&gt;Create a Message Browser to view and edit your messages.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewDocumentBrowserToolTip</source>
        <translation>Document Browser&lt;p&gt;&lt;small&gt;Create a Document Browser to view and edit your folders and documents.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewDocumentKeysToolTip</source>
        <translation>My Document Keyring&lt;p&gt;&lt;small&gt;Create a window to view document keys created for you by others.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewFolderKeysToolTip</source>
        <translation>My Folder Keyring&lt;p&gt;&lt;small&gt;Create a window to view folder keys created for you by others.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RestoreDocumentToolTip</source>
        <translation>Restore Document&lt;p&gt;&lt;small&gt;Restore a document you have deleted.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ResetPasswordToolTip</source>
        <translation>Reset Password&lt;p&gt;&lt;small&gt;Reset your password.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Greeting</source>
        <translation>Log on to access your account.</translation>
    </message>
    <message>
        <source>ConsoleViewWindowTitle</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>UserNameNotFound</source>
        <translation>User name not found.</translation>
    </message>
    <message>
        <source>UserPasswordNotDecoded</source>
        <translation>User password incorrect.</translation>
    </message>
    <message>
        <source>UserSessionNotInserted</source>
        <translation>User session not created.</translation>
    </message>
    <message>
        <source>LogOffConfirmation</source>
        <translation>Do you want to log off and exit the application?</translation>
    </message>
    <message>
        <source>SessionEndedWindowTitle</source>
        <translation>Session Ended</translation>
    </message>
    <message>
        <source>SessionEnded</source>
        <translation>The server has ended your session. Please log on again.</translation>
    </message>
    <message>
        <source>SessionEndedChangesKept</source>
        <translation>These windows stay open with the changes you had not saved. They can no longer be saved, but you can still copy, export or print them before you close the windows:</translation>
    </message>
    <message>
        <source>LogOnClosesChangesOfEndedSession</source>
        <translation>Windows left open from the session that ended hold changes that were not saved, made by another user or on another server. They close before this logon goes on, and their changes are lost. Close them and log on? Cancel keeps them open and does not log on.</translation>
    </message>
</context>
<context>
    <name>NetworkDialog</name>
    <message>
        <source>ServerName</source>
        <translation>Server &amp;name:</translation>
    </message>
    <message>
        <source>ServerPort</source>
        <translation>&amp;Server port:</translation>
    </message>
    <message>
        <source>DefaultTimeZone</source>
        <translation>&amp;Default time zone:</translation>
    </message>
    <message>
        <source>InvalidServerNameWarning</source>
        <translation>The server name must be a host name, such as talvessa.example.com, or an IP address, such as 192.168.1.10: letters, digits, hyphens and dots only, without blanks.</translation>
    </message>
    <message>
        <source>InvalidServerPortWarning</source>
        <translation>The server port must be a whole number from 1024 to 65535.</translation>
    </message>
</context>
<context>
    <name>LogonDialog</name>
    <message>
        <source>LogonDialogWindowTitle</source>
        <translation>Log On</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>UserPassword</source>
        <translation>Us&amp;er password:</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsDialog</name>
    <message>
        <source>NetworkSettingsDialogWindowTitle</source>
        <translation>Network Settings</translation>
    </message>
    <message>
        <source>ServerSetForThisRun</source>
        <translation>The server name and port shown are this run&apos;s: ./setup.sh run set them for the local test server it started, and they are not in your settings. OK stores them there only if you change them.</translation>
    </message>
    <message>
        <source>ServerSetForEveryUser</source>
        <translation>The server name and port shown are set for every user of this computer, in %1. OK stores them in your own settings only if you change them.</translation>
    </message>
</context>
<context>
    <name>PictureDirectoriesDialog</name>
    <message>
        <source>PictureDirectoriesDialogTitle</source>
        <translation>Picture Directories</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>&amp;Add...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>E&amp;dit...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>R&amp;emove</translation>
    </message>
    <message>
        <source>SelectPictureDirectory</source>
        <translation>Select Picture Directory</translation>
    </message>
    <message>
        <source>EditDirectoryDialogTitle</source>
        <translation>Edit Directory Name</translation>
    </message>
    <message>
        <source>EditDirectoryDialogLabel</source>
        <translation>Edit the name of the picture directory:</translation>
    </message>
    <message>
        <source>DirectoryDoesNotExistDialogTitle</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>DirectoryDoesNotExist</source>
        <translation>You have entered the name of a directory that does not currently exist.</translation>
    </message>
    <message>
        <source>DirectoriesName</source>
        <translation>Picture directories</translation>
    </message>
</context>
<context>
    <name>ResetPasswordWizard</name>
    <message>
        <source>ResetPasswordWizardTitle</source>
        <translation>Reset Password Wizard</translation>
    </message>
</context>
<context>
    <name>ResetPasswordIntroductionWizardPage</name>
    <message>
        <source>ResetPasswordIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>ResetPasswordIntroductionWizardPageSubTitle</source>
        <translation>This wizard will allow you to reset your password.</translation>
    </message>
</context>
<context>
    <name>ResetPasswordAuthenticateWizardPage</name>
    <message>
        <source>ResetPasswordAuthenticateWizardPageTitle</source>
        <translation>Reset Password Authentication</translation>
    </message>
    <message>
        <source>ResetPasswordAuthenticateWizardPageSubTitle</source>
        <translation>Please enter your user name and current password in order to be authenticated.</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>CurrentPassword</source>
        <translation>Current &amp;password:</translation>
    </message>
    <message>
        <source>UserNameEmptyWarning</source>
        <translation>Your user name must be entered.</translation>
    </message>
    <message>
        <source>CurrentPasswordEmptyWarning</source>
        <translation>Your current password must be entered.</translation>
    </message>
    <message>
        <source>InvalidUserNameWarning</source>
        <translation>An invalid user name has been entered.</translation>
    </message>
    <message>
        <source>InvalidPasswordWarning</source>
        <translation>An invalid password has been entered.</translation>
    </message>
    <message>
        <source>PasswordCannotBeVerifiedWarning</source>
        <translation>Your password cannot be verified; please contact your Talvessa Administrator.</translation>
    </message>
</context>
<context>
    <name>ResetPasswordReinitializeWizardPage</name>
    <message>
        <source>ResetPasswordReinitializeWizardPageTitle</source>
        <translation>Reset Password Settings</translation>
    </message>
    <message>
        <source>ResetPasswordReinitializeWizardPageSubTitle</source>
        <translation>Please enter and confirm your new password.</translation>
    </message>
    <message>
        <source>PasswordRequirements</source>
        <translation>Password &amp;requirements</translation>
    </message>
    <message>
        <source>PasswordLengthRequirement</source>
        <translation>The new password must have a length of at least 6 characters</translation>
    </message>
    <message>
        <source>PasswordLowercaseRequirement</source>
        <translation>The new password must contain at least 1 lowercase character</translation>
    </message>
    <message>
        <source>PasswordUppercaseRequirement</source>
        <translation>The new password must contain at least 1 uppercase character</translation>
    </message>
    <message>
        <source>PasswordNumberRequirement</source>
        <translation>The new password must contain at least 1 digit</translation>
    </message>
    <message>
        <source>PasswordSymbolRequirement</source>
        <translation>!  #  $  %  &amp;  (  )  *  +  ,  -  .  /  :  ;  &lt;  =  &gt;  ?  @  [  \  ]  ^  _  `  {  |  }  ~</translation>
    </message>
    <message>
        <source>PasswordLowercaseRequirementOptional</source>
        <translation>Password must contain at least 1 lowercase character (optional)</translation>
    </message>
    <message>
        <source>PasswordUppercaseRequirementOptional</source>
        <translation>Password must contain at least 1 uppercase character (optional)</translation>
    </message>
    <message>
        <source>PasswordNumberRequirementOptional</source>
        <translation>Password must contain at least 1 digit (optional)</translation>
    </message>
    <message>
        <source>PasswordSymbolRequirementOptional</source>
        <translation>Password must contain at least 1 symbol (optional)</translation>
    </message>
    <message>
        <source>EnterNewPassword</source>
        <translation>&amp;Enter the new password:</translation>
    </message>
    <message>
        <source>ConfirmNewPassword</source>
        <translation>Confirm the &amp;new password:</translation>
    </message>
    <message>
        <source>EnterNewPasswordEmptyWarning</source>
        <translation>A new password has not been specified.</translation>
    </message>
    <message>
        <source>NewPasswordHasSurroundingBlanksWarning</source>
        <translation>A new password cannot begin or end with a blank.</translation>
    </message>
    <message>
        <source>NewPasswordFailsLengthRequirementWarning</source>
        <translation>A new password must have a length of at least 6 characters.</translation>
    </message>
    <message>
        <source>NewPasswordFailsOptionalRequirementsWarning</source>
        <translation>A new password must satisfy at least 3 of the optional requirements.</translation>
    </message>
    <message>
        <source>NewPasswordCannotEqualCurrentPasswordWarning</source>
        <translation>Your new password must be different from your current password.</translation>
    </message>
    <message>
        <source>ConfirmNewPasswordEmptyWarning</source>
        <translation>You must confirm your new password.</translation>
    </message>
    <message>
        <source>NewPasswordNotConfirmedWarning</source>
        <translation>The text entered in the confirmation field is not equal to the new password.</translation>
    </message>
    <message>
        <source>PasswordCannotBeVerifiedWarning</source>
        <translation>Your password cannot be verified; please contact your Talvessa Administrator.</translation>
    </message>
    <message>
        <source>PasswordNotChangedWarning</source>
        <translation>Your password has not been changed; please try again.</translation>
    </message>
</context>
<context>
    <name>ResetPasswordConfirmationWizardPage</name>
    <message>
        <source>ResetPasswordConfirmationWizardPageTitle</source>
        <translation>Reset Password Confirmation</translation>
    </message>
    <message>
        <source>ResetPasswordConfirmationWizardPageSubTitle</source>
        <translation>You have successfully reset your password.</translation>
    </message>
    <message>
        <source>PasswordHasThisLength</source>
        <translation>The length of your new password is %1 characters.</translation>
    </message>
    <message>
        <source>PasswordSatisfiesTheseRequirements</source>
        <translation>In addition, your new password satisfies these requirements:</translation>
    </message>
    <message>
        <source>PasswordLowercaseRequirement</source>
        <translation>Password must contain at least 1 lowercase character</translation>
    </message>
    <message>
        <source>PasswordUppercaseRequirement</source>
        <translation>Password must contain at least 1 uppercase character</translation>
    </message>
    <message>
        <source>PasswordNumberRequirement</source>
        <translation>Password must contain at least 1 digit</translation>
    </message>
    <message>
        <source>PasswordSymbolRequirement</source>
        <translation>Password must contain at least 1 symbol</translation>
    </message>
</context>
<context>
    <name>AbstractTextReader</name>
    <message>
        <source>ExportToTextFile</source>
        <translation>Export to Text File</translation>
    </message>
    <message>
        <source>ExportToPdfFile</source>
        <translation>Export to PDF File</translation>
    </message>
    <message>
        <source>PrintDialog</source>
        <translation>Print Dialog</translation>
    </message>
    <message>
        <source>ExportFailedTitle</source>
        <translation>Export Failed</translation>
    </message>
    <message>
        <source>ExportFailed</source>
        <translation>The file %1 could not be written.</translation>
    </message>
</context>
<context>
    <name>AbstractTextEditor</name>
    <message>
        <source>SetColumnWidthDialogTitle</source>
        <translation>Set Column Width</translation>
    </message>
</context>
<context>
    <name>TextEditor</name>
    <message>
        <source>SelectPicture</source>
        <translation>Select Picture</translation>
    </message>
    <message>
        <source>PictureFiles</source>
        <translation>Picture Files (*.bmp *.gif *.jpg *.jpeg *.png *.pbm *.pgm *.ppm *.tiff *.xbm *.xpm *.svg *.BMP *.GIF *.JPG *.JPEG *.PNG *.PBM *.PGM *.PPM *.TIFF *.XBM *.XPM *.SVG)</translation>
    </message>
</context>
<context>
    <name>AbstractTextEditorView</name>
    <message>
        <source>Replace</source>
        <translation>R&amp;eplace...</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>&amp;Bold</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>&amp;Italic</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>&amp;Underline</translation>
    </message>
    <message>
        <source>AlignLeft</source>
        <translation>Align &amp;Left</translation>
    </message>
    <message>
        <source>AlignCenter</source>
        <translation>&amp;Align Center</translation>
    </message>
    <message>
        <source>AlignRight</source>
        <translation>Align &amp;Right</translation>
    </message>
    <message>
        <source>AlignJustify</source>
        <translation>Align &amp;Justify</translation>
    </message>
    <message>
        <source>IncreaseIndent</source>
        <translation>Increase Indent</translation>
    </message>
    <message>
        <source>DecreaseIndent</source>
        <translation>Decrease Indent</translation>
    </message>
    <message>
        <source>TextListCircle</source>
        <translation>Bullet List &amp;Circles</translation>
    </message>
    <message>
        <source>TextListDisc</source>
        <translation>Bullet List &amp;Filled Circles</translation>
    </message>
    <message>
        <source>TextListSquare</source>
        <translation>Bullet List Filled &amp;Squares</translation>
    </message>
    <message>
        <source>TextListDecimal</source>
        <translation>Ordered List &amp;Decimal Values</translation>
    </message>
    <message>
        <source>TextListUpperAlpha</source>
        <translation>&amp;Ordered List Uppercase Latin Characters</translation>
    </message>
    <message>
        <source>TextListLowerAlpha</source>
        <translation>Ordered List Lo&amp;wercase Latin Characters</translation>
    </message>
    <message>
        <source>TextListUpperRoman</source>
        <translation>Nu&amp;mbered List Uppercase Roman Numerals</translation>
    </message>
    <message>
        <source>TextListLowerRoman</source>
        <translation>Numb&amp;ered List Lowercase Roman Numerals</translation>
    </message>
    <message>
        <source>InsertHorizontalRuler</source>
        <translation>&amp;Line</translation>
    </message>
    <message>
        <source>InsertTable</source>
        <translation>&amp;Table...</translation>
    </message>
    <message>
        <source>InsertPicture</source>
        <translation>&amp;Picture...</translation>
    </message>
    <message>
        <source>NoTextList</source>
        <translation>&amp;No Text List</translation>
    </message>
    <message>
        <source>InsertRows</source>
        <translation>&amp;Insert Row</translation>
    </message>
    <message>
        <source>InsertColumns</source>
        <translation>I&amp;nsert Column</translation>
    </message>
    <message>
        <source>SetColumnWidth</source>
        <translation>&amp;Set Column Width...</translation>
    </message>
    <message>
        <source>DeleteRows</source>
        <translation>&amp;Delete Row</translation>
    </message>
    <message>
        <source>DeleteColumns</source>
        <translation>Delete &amp;Column</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>ExportToTextFile</source>
        <translation>&amp;Export to Text File...</translation>
    </message>
    <message>
        <source>ExportToPdfFile</source>
        <translation>Export to PDF &amp;File...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>PrintPreview</source>
        <translation>P&amp;rint Preview...</translation>
    </message>
    <message>
        <source>CheckSpelling</source>
        <translation>&amp;Check Spelling...</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>&amp;Insert</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Fo&amp;rmat</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>T&amp;able</translation>
    </message>
    <message>
        <source>SaveStatusTip</source>
        <translation>Save the changes</translation>
    </message>
    <message>
        <source>ExportToTextFileStatusTip</source>
        <translation>Export the text to a text file</translation>
    </message>
    <message>
        <source>ExportToPdfFileStatusTip</source>
        <translation>Export the text to a PDF file</translation>
    </message>
    <message>
        <source>PrintStatusTip</source>
        <translation>Print the text</translation>
    </message>
    <message>
        <source>PrintPreviewStatusTip</source>
        <translation>Show how the printed text will look</translation>
    </message>
    <message>
        <source>CloseStatusTip</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>UndoStatusTip</source>
        <translation>Undo the last change</translation>
    </message>
    <message>
        <source>RedoStatusTip</source>
        <translation>Redo the last change undone</translation>
    </message>
    <message>
        <source>CutStatusTip</source>
        <translation>Cut the selection to the clipboard</translation>
    </message>
    <message>
        <source>CopyStatusTip</source>
        <translation>Copy the selection to the clipboard</translation>
    </message>
    <message>
        <source>PasteStatusTip</source>
        <translation>Paste the text of the clipboard</translation>
    </message>
    <message>
        <source>SelectAllStatusTip</source>
        <translation>Select the whole text</translation>
    </message>
    <message>
        <source>FindStatusTip</source>
        <translation>Find text</translation>
    </message>
    <message>
        <source>ReplaceStatusTip</source>
        <translation>Find and replace text</translation>
    </message>
    <message>
        <source>CheckSpellingStatusTip</source>
        <translation>Check the spelling of the text</translation>
    </message>
    <message>
        <source>SaveToolTip</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>PrintToolTip</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>UndoToolTip</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>RedoToolTip</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>CutToolTip</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>CopyToolTip</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>PasteToolTip</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>FormatBoldToolTip</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>FormatBoldStatusTip</source>
        <translation>Make the text bold</translation>
    </message>
    <message>
        <source>FormatItalicToolTip</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>FormatItalicStatusTip</source>
        <translation>Make the text italic</translation>
    </message>
    <message>
        <source>FormatUnderlineToolTip</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>FormatUnderlineStatusTip</source>
        <translation>Underline the text</translation>
    </message>
    <message>
        <source>FormatAlignLeftToolTip</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>FormatAlignLeftStatusTip</source>
        <translation>Align the paragraph to the left</translation>
    </message>
    <message>
        <source>FormatAlignCenterToolTip</source>
        <translation>Align Center</translation>
    </message>
    <message>
        <source>FormatAlignCenterStatusTip</source>
        <translation>Center the paragraph</translation>
    </message>
    <message>
        <source>FormatAlignRightToolTip</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>FormatAlignRightStatusTip</source>
        <translation>Align the paragraph to the right</translation>
    </message>
    <message>
        <source>FormatAlignJustifyToolTip</source>
        <translation>Align Justify</translation>
    </message>
    <message>
        <source>FormatAlignJustifyStatusTip</source>
        <translation>Justify the paragraph</translation>
    </message>
    <message>
        <source>FontNameToolTip</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>FontColorToolTip</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>FontSizeToolTip</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>FormattingToolbar</source>
        <translation>&amp;Formatting</translation>
    </message>
    <message>
        <source>IconGroup</source>
        <translation>Icon Group</translation>
    </message>
    <message>
        <source>IconSize</source>
        <translation>Icon Size</translation>
    </message>
    <message>
        <source>IconSelection</source>
        <translation>Icon Selection</translation>
    </message>
    <message>
        <source>IconToolbar</source>
        <translation>&amp;Icon Toolbar</translation>
    </message>
    <message>
        <source>18px</source>
        <translation>18px</translation>
    </message>
    <message>
        <source>24px</source>
        <translation>24px</translation>
    </message>
    <message>
        <source>36px</source>
        <translation>36px</translation>
    </message>
    <message>
        <source>48px</source>
        <translation>48px</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Alert</translation>
    </message>
    <message>
        <source>Audiovisual</source>
        <translation>Audiovisual</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Maps</source>
        <translation>Maps</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Places</translation>
    </message>
    <message>
        <source>Social</source>
        <translation>Social</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>IconMemory</source>
        <translation>Icon memory %1, empty</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>FindWhat</source>
        <translation>Find &amp;what:</translation>
    </message>
    <message>
        <source>SearchForward</source>
        <translation>Sea&amp;rch forward</translation>
    </message>
    <message>
        <source>SearchBackward</source>
        <translation>Search &amp;backward</translation>
    </message>
    <message>
        <source>CaseSensitive</source>
        <translation>Case se&amp;nsitive</translation>
    </message>
    <message>
        <source>CaseInsensitive</source>
        <translation>Ca&amp;se insensitive</translation>
    </message>
    <message>
        <source>MatchOnlyCompleteWords</source>
        <translation>&amp;Match only complete words</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>FindDialogWindowTitle</source>
        <translation>Find Text</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <source>ReplaceDialogWindowTitle</source>
        <translation>Find and Replace Text</translation>
    </message>
    <message>
        <source>ReplaceWith</source>
        <translation>Re&amp;place with:</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>R&amp;eplace...</translation>
    </message>
    <message>
        <source>ReplaceAll</source>
        <translation>Replace &amp;All</translation>
    </message>
</context>
<context>
    <name>SpellCheckerDialog</name>
    <message>
        <source>SpellCheckerDialogWindowTitle</source>
        <translation>Spell Checker</translation>
    </message>
    <message>
        <source>AddToDictionary</source>
        <translation>Add to &amp;Dictionary</translation>
    </message>
    <message>
        <source>SpellCheckComplete</source>
        <translation>The spell check is complete.</translation>
    </message>
    <message>
        <source>SuggestionsName</source>
        <translation>Suggestions</translation>
    </message>
</context>
<context>
    <name>InsertTableDialog</name>
    <message>
        <source>InsertTableDialogTitle</source>
        <translation>Insert Table</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>&amp;Alignment:</translation>
    </message>
    <message>
        <source>CellPadding</source>
        <translation>Cell &amp;padding:</translation>
    </message>
    <message>
        <source>CellSpacing</source>
        <translation>Cell &amp;spacing:</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>&amp;Rows:</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Co&amp;lumns:</translation>
    </message>
    <message>
        <source>ColumnWidths</source>
        <translation>Column &amp;widths</translation>
    </message>
</context>
<context>
    <name>DocumentBrowserView</name>
    <message>
        <source>DocumentBrowserWindowTitle</source>
        <translation>Document Browser</translation>
    </message>
    <message>
        <source>NewFolder</source>
        <translation>&amp;Folder...</translation>
    </message>
    <message>
        <source>NewDocument</source>
        <translation>&amp;Document...</translation>
    </message>
    <message>
        <source>OpenItem</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>CopyItem</source>
        <translation>C&amp;opy</translation>
    </message>
    <message>
        <source>PasteItem</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>DeleteItem</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>RenameItem</source>
        <translation>&amp;Rename...</translation>
    </message>
    <message>
        <source>RedescribeItem</source>
        <translation>R&amp;edescribe...</translation>
    </message>
    <message>
        <source>OpenItemKeyring</source>
        <translation>Open &amp;Keyring...</translation>
    </message>
    <message>
        <source>FolderDocumentSearchItem</source>
        <translation>&amp;Search...</translation>
    </message>
    <message>
        <source>NewFolderStatusTip</source>
        <translation>Create a new folder.</translation>
    </message>
    <message>
        <source>NewDocumentStatusTip</source>
        <translation>Create a new document.</translation>
    </message>
    <message>
        <source>OpenItemStatusTip</source>
        <translation>Open the selected item.</translation>
    </message>
    <message>
        <source>CloseStatusTip</source>
        <translation>Close this window.</translation>
    </message>
    <message>
        <source>CopyItemStatusTip</source>
        <translation>Copy the selected item to the clipboard.</translation>
    </message>
    <message>
        <source>PasteItemStatusTip</source>
        <translation>Paste an item from the clipboard.</translation>
    </message>
    <message>
        <source>DeleteItemStatusTip</source>
        <translation>Delete the selected item.</translation>
    </message>
    <message>
        <source>RenameItemStatusTip</source>
        <translation>Rename the selected item.</translation>
    </message>
    <message>
        <source>RedescribeItemStatusTip</source>
        <translation>Redescribe the selected item.</translation>
    </message>
    <message>
        <source>OpenItemKeyringStatusTip</source>
        <translation>Open the keyring of the selected item.</translation>
    </message>
    <message>
        <source>FolderDocumentSearchStatusTip</source>
        <translation>Search the folder for documents matching your criteria.</translation>
    </message>
    <message>
        <source>NewFolderToolTip</source>
        <translation>New Folder&lt;p&gt;&lt;small&gt;Create a new folder.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewDocumentToolTip</source>
        <translation>New Document&lt;p&gt;&lt;small&gt;Create a new document.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>CopyItemToolTip</source>
        <translation>Copy Item&lt;p&gt;&lt;small&gt;Copy the selected item to the clipboard.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>PasteItemToolTip</source>
        <translation>Paste Item&lt;p&gt;&lt;small&gt;Paste an item from the clipboard.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteItemToolTip</source>
        <translation>Delete Item&lt;p&gt;&lt;small&gt;Delete the selected item.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RenameItemToolTip</source>
        <translation>Rename Item&lt;p&gt;&lt;small&gt;Rename the selected item.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RedescribeItemToolTip</source>
        <translation>Redescribe Item&lt;p&gt;&lt;small&gt;Redescribe the selected item.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>OpenItemKeyringToolTip</source>
        <translation>Open Item Keyring&lt;p&gt;&lt;small&gt;Open the keyring of the selected item.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>FolderDocumentSearchToolTip</source>
        <translation>Folder Document Search&lt;p&gt;&lt;small&gt;Search the folder for documents matching your criteria.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>FolderNameIsEmptyWarning</source>
        <translation>Please enter a folder name.</translation>
    </message>
    <message>
        <source>DocumentNameIsEmptyWarning</source>
        <translation>Please enter a document name.</translation>
    </message>
    <message>
        <source>FolderDescriptionIsEmptyWarning</source>
        <translation>Folder description is empty!</translation>
    </message>
    <message>
        <source>DocumentDescriptionIsEmptyWarning</source>
        <translation>Document description is empty!</translation>
    </message>
    <message>
        <source>RenameFolderDialogWindowTitle</source>
        <translation>Rename Folder</translation>
    </message>
    <message>
        <source>NewFolderName:</source>
        <translation>New folder name:</translation>
    </message>
    <message>
        <source>RenameFolder</source>
        <translation>Rename Folder</translation>
    </message>
    <message>
        <source>RedescribeFolderDialogWindowTitle</source>
        <translation>Redescribe Folder</translation>
    </message>
    <message>
        <source>NewFolderDescription:</source>
        <translation>New folder description:</translation>
    </message>
    <message>
        <source>RedescribeFolder</source>
        <translation>Redescribe Folder</translation>
    </message>
    <message>
        <source>RenameDocumentDialogWindowTitle</source>
        <translation>Rename Document</translation>
    </message>
    <message>
        <source>NewDocumentName:</source>
        <translation>&amp;New document name:</translation>
    </message>
    <message>
        <source>RenameDocument</source>
        <translation>Rename Document</translation>
    </message>
    <message>
        <source>RedescribeDocumentDialogWindowTitle</source>
        <translation>Redescribe Document</translation>
    </message>
    <message>
        <source>NewDocumentDescription:</source>
        <translation>&amp;New document description:</translation>
    </message>
    <message>
        <source>RedescribeDocument</source>
        <translation>Redescribte Document</translation>
    </message>
    <message>
        <source>DeleteFolderWindowTitle</source>
        <translation>Delete Folder</translation>
    </message>
    <message>
        <source>DeleteFolderConfirmation</source>
        <translation>Are you sure you want to delete this folder?</translation>
    </message>
    <message>
        <source>DeleteDocumentWindowTitle</source>
        <translation>Delete Document</translation>
    </message>
    <message>
        <source>DeleteDocumentConfirmation</source>
        <translation>Are you sure you want to delete this document?</translation>
    </message>
    <message>
        <source>FolderAlreadyExists</source>
        <translation>A folder named '%1' already exists.</translation>
    </message>
    <message>
        <source>DocumentAlreadyExists</source>
        <translation>A document named '%1' already exists.</translation>
    </message>
    <message>
        <source>CannotDeleteNonEmptyFolder</source>
        <translation>You cannot delete a non-empty folder.</translation>
    </message>
    <message>
        <source>FolderNotCreated</source>
        <translation>The folder '%1' was not created.</translation>
    </message>
    <message>
        <source>DocumentNotCreated</source>
        <translation>The document '%1' was not created.</translation>
    </message>
    <message>
        <source>FolderNotChanged</source>
        <translation>The folder '%1' was not changed.</translation>
    </message>
    <message>
        <source>DocumentNotChanged</source>
        <translation>The document '%1' was not changed.</translation>
    </message>
    <message>
        <source>FolderNotDeleted</source>
        <translation>The folder '%1' was not deleted.</translation>
    </message>
    <message>
        <source>FolderGonePane</source>
        <translation>The folder '%1' no longer exists: nothing can be made or pasted in it. Choose another place.</translation>
    </message>
    <message>
        <source>DocumentNotDeleted</source>
        <translation>The document '%1' was not deleted.</translation>
    </message>
    <message>
        <source>DocumentNotPasted</source>
        <translation>The document '%1' could not be pasted: it no longer exists or you may not read it.</translation>
    </message>
    <message>
        <source>ClipboardHoldsNoDocument</source>
        <translation>The clipboard does not hold a document that can be pasted.</translation>
    </message>
    <message>
        <source>ListingFailed</source>
        <translation>The list could not be read from the server.</translation>
    </message>
    <message>
        <source>DocumentNotOpened</source>
        <translation>The document '%1' could not be opened.</translation>
    </message>
    <message>
        <source>KeyringNotOpened</source>
        <translation>The keyring of '%1' could not be opened.</translation>
    </message>
    <message>
        <source>DocumentNotPastedNotOwned</source>
        <translation>The document '%1' was not pasted: only a document of your own can be copied.</translation>
    </message>
    <message>
        <source>DocumentNotPastedBecause</source>
        <translation>The document '%1' could not be pasted.</translation>
    </message>
    <message>
        <source>PastedNameTooLong</source>
        <translation>The document '%1' was not pasted: the name of its copy would be longer than %2 characters.</translation>
    </message>
    <message>
        <source>KeyStillNew</source>
        <translation>The key of '%1' is still marked new. %2</translation>
    </message>
</context>
<context>
    <name>MainPaneListWidget</name>
    <message>
        <source>OpenItemKeyring</source>
        <translation>Open &amp;Keyring...</translation>
    </message>
    <message>
        <source>KeyViewPermissionDenied</source>
        <translation>View Permission Denied</translation>
    </message>
    <message>
        <source>KeyInactive</source>
        <translation>Key Inactive</translation>
    </message>
    <message>
        <source>PaneName</source>
        <translation>Folder contents</translation>
    </message>
</context>
<context>
    <name>CreateDocumentDialog</name>
    <message>
        <source>CreateDocumentDialogWindowTitle</source>
        <translation>Create Document</translation>
    </message>
    <message>
        <source>DocumentName:</source>
        <translation>Document &amp;name:</translation>
    </message>
    <message>
        <source>DocumentDescription:</source>
        <translation>&amp;Document description:</translation>
    </message>
</context>
<context>
    <name>CreateFolderDialog</name>
    <message>
        <source>CreateFolderDialogWindowTitle</source>
        <translation>Create Folder</translation>
    </message>
    <message>
        <source>FolderName:</source>
        <translation>Folder &amp;name:</translation>
    </message>
    <message>
        <source>FolderDescription:</source>
        <translation>Folder &amp;description:</translation>
    </message>
</context>
<context>
    <name>DocumentEditorOptionsDialog</name>
    <message>
        <source>DocumentEditorOptionsDialogWindowTitle</source>
        <translation>Document Editor Options</translation>
    </message>
    <message>
        <source>DisplayCheckBox</source>
        <translation>Display by Default</translation>
    </message>
    <message>
        <source>LeftAreaRadioButton</source>
        <translation>Display in Left Area by Default</translation>
    </message>
    <message>
        <source>RightAreaRadioButton</source>
        <translation>Display in Right Area by Default</translation>
    </message>
    <message>
        <source>TopAreaRadioButton</source>
        <translation>Display in Top Area by Default</translation>
    </message>
    <message>
        <source>BottomAreaRadioButton</source>
        <translation>Display in Bottom Area by Default</translation>
    </message>
    <message>
        <source>BreakCheckBox</source>
        <translation>Add Tool Bar break</translation>
    </message>
    <message>
        <source>StandardToolBarGroupBoxTitle</source>
        <translation>Standard &amp;Tool Bar Options</translation>
    </message>
    <message>
        <source>FormattingToolBarGroupBoxTitle</source>
        <translation>&amp;Formatting Tool Bar Options</translation>
    </message>
    <message>
        <source>IconToolBarGroupBoxTitle</source>
        <translation>&amp;Icon Tool Bar Options</translation>
    </message>
    <message>
        <source>UrlAttachmentsDockWidgetGroupBoxTitle</source>
        <translation>&amp;URL Attachments Dock Widget Options</translation>
    </message>
    <message>
        <source>RevisionHistoryDockWidgetGroupBoxTitle</source>
        <translation>Revision &amp;History Dock Widget Options</translation>
    </message>
</context>
<context>
    <name>RestoreDocumentWizard</name>
    <message>
        <source>RestoreDocumentWizardTitle</source>
        <translation>Restore Document Wizard</translation>
    </message>
</context>
<context>
    <name>RestoreDocumentIntroductionWizardPage</name>
    <message>
        <source>RestoreDocumentIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>RestoreDocumentIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through restoring a document you have deleted.</translation>
    </message>
</context>
<context>
    <name>RestoreDocumentSelectDocumentWizardPage</name>
    <message>
        <source>RestoreDocumentSelectDocumentWizardPageTitle</source>
        <translation>Restore Document</translation>
    </message>
    <message>
        <source>RestoreDocumentSelectDocumentWizardPageSubTitle</source>
        <translation>Select the document to be restored.</translation>
    </message>
    <message>
        <source>TableWidgetHeader1</source>
        <translation>Document Name</translation>
    </message>
    <message>
        <source>TableWidgetHeader2</source>
        <translation>Date Deleted</translation>
    </message>
    <message>
        <source>OriginalFolder</source>
        <translation>Automatically restore the document in the folder that contained it</translation>
    </message>
    <message>
        <source>SelectedFolder</source>
        <translation>Manually select the folder in which the document is to be restored</translation>
    </message>
    <message>
        <source>SearchGroupBox</source>
        <translation>Document &amp;search criteria</translation>
    </message>
    <message>
        <source>SearchGroupLabel</source>
        <translation>Document was deleted between</translation>
    </message>
    <message>
        <source>SearchGroupConjunctionLabel</source>
        <translation>and</translation>
    </message>
    <message>
        <source>DocumentGroupBox</source>
        <translation>Document and &amp;revision to restore</translation>
    </message>
    <message>
        <source>DocumentFolderGroupBox</source>
        <translation>&amp;Folder to restore the selected document in</translation>
    </message>
    <message>
        <source>FolderDoesNotExist</source>
        <translation>Folder does not exist.</translation>
    </message>
    <message>
        <source>FolderIsParentOfDocumentWithNameOfDocumentToBeRestored</source>
        <translation>The selected folder already contains a document with the same name as the name of the document to be restored.</translation>
    </message>
    <message>
        <source>RestoreDocumentSelectFolderWizardPageTitle</source>
        <translation>Restore Document</translation>
    </message>
    <message>
        <source>DeletedDocumentsName</source>
        <translation>Deleted documents</translation>
    </message>
    <message>
        <source>RevisionsName</source>
        <translation>Revisions</translation>
    </message>
    <message>
        <source>DeletedFromName</source>
        <translation>Deleted from</translation>
    </message>
    <message>
        <source>DeletedUntilName</source>
        <translation>Deleted until</translation>
    </message>
</context>
<context>
    <name>RestoreDocumentSelectFolderWizardPage</name>
    <message>
        <source>RestoreDocumentSelectFolderWizardPageTitle</source>
        <translation>Restore Document</translation>
    </message>
    <message>
        <source>RestoreDocumentSelectFolderWizardPageSubTitle</source>
        <translation>Select the folder that will contain the restored document.</translation>
    </message>
    <message>
        <source>FolderIsParentOfDocumentWithNameOfDocumentToBeRestored</source>
        <translation>The selected folder already contains a document with the same name as the name of the document to be restored.</translation>
    </message>
</context>
<context>
    <name>RestoreDocumentConfirmationWizardPage</name>
    <message>
        <source>RestoreDocumentConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>RestoreDocumentConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>ConfirmationText</source>
        <translation>Click Finish to restore '%1' (revision %2) in the '%3' folder.</translation>
    </message>
</context>
<context>
    <name>DocumentSearchEditor</name>
    <message>
        <source>DocumentName</source>
        <translation>Document name</translation>
    </message>
    <message>
        <source>DocumentContent</source>
        <translation>Document content</translation>
    </message>
    <message>
        <source>DocumentCreationDate</source>
        <translation>Document creation date</translation>
    </message>
    <message>
        <source>DocumentModificationDate</source>
        <translation>Document modification date</translation>
    </message>
</context>
<context>
    <name>MessageSearchEditor</name>
    <message>
        <source>MessageFrom</source>
        <translation>Message from</translation>
    </message>
    <message>
        <source>MessageSubject</source>
        <translation>Message subject</translation>
    </message>
    <message>
        <source>MessageContent</source>
        <translation>Message content</translation>
    </message>
    <message>
        <source>MessageCreationDate</source>
        <translation>Message creation date</translation>
    </message>
    <message>
        <source>MessageModificationDate</source>
        <translation>Message modification date</translation>
    </message>
</context>
<context>
    <name>SearchTableView</name>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>AddSearchCriteria</source>
        <translation>Add search criteria</translation>
    </message>
    <message>
        <source>DeleteSearchCriteria</source>
        <translation>Delete search criteria</translation>
    </message>
</context>
<context>
    <name>DocumentSearchDialog</name>
    <message>
        <source>DocumentName</source>
        <translation>Document Name</translation>
    </message>
</context>
<context>
    <name>FolderDocumentSearchDialog</name>
    <message>
        <source>SearchSubfolders</source>
        <translation>Search subfolders</translation>
    </message>
    <message>
        <source>WindowTitle</source>
        <translation>Search for Documents in '%1'</translation>
    </message>
</context>
<context>
    <name>FolderKeyDocumentSearchDialog</name>
    <message>
        <source>SearchSubfolders</source>
        <translation>Search subfolders</translation>
    </message>
    <message>
        <source>WindowTitle</source>
        <translation>Search for Documents in '%1'</translation>
    </message>
</context>
<context>
    <name>MessageSearchDialog</name>
    <message>
        <source>MessageFrom</source>
        <translation>Message From</translation>
    </message>
    <message>
        <source>MessageSubject</source>
        <translation>Message Subject</translation>
    </message>
    <message>
        <source>WindowTitle</source>
        <translation>Search for Messages</translation>
    </message>
</context>
<context>
    <name>SelectDocumentsWidget</name>
    <message>
        <source>SelectedDocuments</source>
        <translation>&amp;Selected documents:</translation>
    </message>
    <message>
        <source>UnselectedDocuments</source>
        <translation>&amp;Unselected documents:</translation>
    </message>
</context>
<context>
    <name>SelectDocumentsDialog</name>
    <message>
        <source>SelectDocumentsDialogWindowTitle</source>
        <translation>Select Documents</translation>
    </message>
</context>
<context>
    <name>SelectUsersWidget</name>
    <message>
        <source>SelectedUsers</source>
        <translation>&amp;Selected users:</translation>
    </message>
    <message>
        <source>UnselectedUsers</source>
        <translation>&amp;Unselected users:</translation>
    </message>
    <message>
        <source>GroupsName</source>
        <translation>Groups</translation>
    </message>
</context>
<context>
    <name>SelectUsersDialog</name>
    <message>
        <source>SelectUsersDialogWindowTitle</source>
        <translation>Select Users</translation>
    </message>
</context>
<context>
    <name>DocumentKeyringView</name>
    <message>
        <source>KeyringObjectDeletedChangesNotSaved</source>
        <translation>The document has been deleted with its keys: the changes you made to them cannot be saved. Cancel keeps the keyring open; Discard closes it.</translation>
    </message>
    <message>
        <source>KeyringObjectDeletedStatus</source>
        <translation>The document has been deleted with its keys: this keyring can no longer save, create or delete keys.</translation>
    </message>
    <message>
        <source>New</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>NewStatusTip</source>
        <translation>Create a new key for a user.</translation>
    </message>
    <message>
        <source>NewToolTip</source>
        <translation>New Key&lt;p&gt;&lt;small&gt;Create a new key for a user.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>SetRevision</source>
        <translation>Set &amp;Revision...</translation>
    </message>
    <message>
        <source>SetRevisionStatusTip</source>
        <translation>Set Revision.</translation>
    </message>
    <message>
        <source>SetRevisionToolTip</source>
        <translation>Set Revision&lt;p&gt;&lt;small&gt;Set the document revision associated with the document key (leave blank to associate the document key with the current revision of the document).&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteDocumentKeyConfirmationWindowTitle</source>
        <translation>Delete Document Key Confirmation</translation>
    </message>
    <message>
        <source>DeleteDocumentKeyConfirmation</source>
        <translation>Delete document key for %1?</translation>
    </message>
    <message>
        <source>KeyNotCreatedWarning</source>
        <translation>The server did not create the document key for: %1.</translation>
    </message>
    <message>
        <source>KeyNotSavedWarning</source>
        <translation>The server did not save the changes to the document key of: %1. The changes are kept in the keyring.</translation>
    </message>
    <message>
        <source>KeyChangeNotSavedWarning</source>
        <translation>The server did not save the change to the document key of: %1. The key is left as it was.</translation>
    </message>
    <message>
        <source>KeyGoneWarning</source>
        <translation>The document key of: %1 was deleted elsewhere: your changes to it could not be saved.</translation>
    </message>
    <message>
        <source>KeyNotDeletedWarning</source>
        <translation>The server did not delete the document key of: %1.</translation>
    </message>
</context>
<context>
    <name>FolderKeyringView</name>
    <message>
        <source>KeyringObjectDeletedChangesNotSaved</source>
        <translation>The folder has been deleted with its keys: the changes you made to them cannot be saved. Cancel keeps the keyring open; Discard closes it.</translation>
    </message>
    <message>
        <source>KeyringObjectDeletedStatus</source>
        <translation>The folder has been deleted with its keys: this keyring can no longer save, create or delete keys.</translation>
    </message>
    <message>
        <source>New</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>NewStatusTip</source>
        <translation>Create a new key for a user.</translation>
    </message>
    <message>
        <source>NewToolTip</source>
        <translation>New Key&lt;p&gt;&lt;small&gt;Create a new key for a user.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteFolderKeyConfirmationWindowTitle</source>
        <translation>Delete Folder Key Confirmation</translation>
    </message>
    <message>
        <source>DeleteFolderKeyConfirmation</source>
        <translation>Delete folder key for %1?</translation>
    </message>
    <message>
        <source>KeyNotCreatedWarning</source>
        <translation>The server did not create the folder key for: %1.</translation>
    </message>
    <message>
        <source>KeyNotSavedWarning</source>
        <translation>The server did not save the changes to the folder key of: %1. The changes are kept in the keyring.</translation>
    </message>
    <message>
        <source>KeyChangeNotSavedWarning</source>
        <translation>The server did not save the change to the folder key of: %1. The key is left as it was.</translation>
    </message>
    <message>
        <source>KeyGoneWarning</source>
        <translation>The folder key of: %1 was deleted elsewhere: your changes to it could not be saved.</translation>
    </message>
    <message>
        <source>KeyNotDeletedWarning</source>
        <translation>The server did not delete the folder key of: %1.</translation>
    </message>
</context>
<context>
    <name>DocumentKeysView</name>
    <message>
        <source>DocumentKeysViewTitle</source>
        <translation>My Document Keyring</translation>
    </message>
    <message>
        <source>OpenDocument</source>
        <translation>&amp;Open Document...</translation>
    </message>
    <message>
        <source>OpenDocumentStatusTip</source>
        <translation>Open the document associated with the document key.</translation>
    </message>
    <message>
        <source>OpenDocumentToolTip</source>
        <translation>Open Document&lt;p&gt;&lt;small&gt;Open the document associated with the document key.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RefreshStatusTip</source>
        <translation>Refresh the document keys.</translation>
    </message>
    <message>
        <source>RefreshToolTip</source>
        <translation>Refresh&lt;p&gt;&lt;small&gt;Refresh the document keys.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewMonthsStatusTip</source>
        <translation>View the months of the year during which the document keys are active.</translation>
    </message>
    <message>
        <source>ViewMonthsToolTip</source>
        <translation>View Months&lt;p&gt;&lt;small&gt;View the months of the year during which the document keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewDaysStatusTip</source>
        <translation>View the days of the week on which the document keys are active.</translation>
    </message>
    <message>
        <source>ViewDaysToolTip</source>
        <translation>View Days&lt;p&gt;&lt;small&gt;View the days of the week on which the document keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewPermissionsStatusTip</source>
        <translation>View the permissions of the document keys.</translation>
    </message>
    <message>
        <source>ViewPermissionsToolTip</source>
        <translation>View Permissions&lt;p&gt;&lt;small&gt;View the permissions of the document keys.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>FolderKeysView</name>
    <message>
        <source>FolderKeysViewTitle</source>
        <translation>My Folder Keyring</translation>
    </message>
    <message>
        <source>OpenFolder</source>
        <translation>&amp;Open Folder...</translation>
    </message>
    <message>
        <source>OpenFolderStatusTip</source>
        <translation>Open the folder associated with the folder key.</translation>
    </message>
    <message>
        <source>OpenFolderToolTip</source>
        <translation>Open Folder&lt;p&gt;&lt;small&gt;Open the folder associated with the folder key.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RefreshStatusTip</source>
        <translation>Refresh the folder keys.</translation>
    </message>
    <message>
        <source>RefreshToolTip</source>
        <translation>Refresh&lt;p&gt;&lt;small&gt;Refresh the folder keys.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewMonths</source>
        <translation>View &amp;Months</translation>
    </message>
    <message>
        <source>ViewDays</source>
        <translation>View &amp;Days</translation>
    </message>
    <message>
        <source>ViewPermissions</source>
        <translation>View &amp;Permissions</translation>
    </message>
    <message>
        <source>ViewMonthsStatusTip</source>
        <translation>View the months of the year during which the folder keys are active.</translation>
    </message>
    <message>
        <source>ViewMonthsToolTip</source>
        <translation>View Months&lt;p&gt;&lt;small&gt;View the months of the year during which the folder keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewDaysStatusTip</source>
        <translation>View the days of the week on which the folder keys are active.</translation>
    </message>
    <message>
        <source>ViewDaysToolTip</source>
        <translation>View Days&lt;p&gt;&lt;small&gt;View the days of the week on which the folder keys are active.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ViewPermissionsStatusTip</source>
        <translation>View the permissions of the folder keys.</translation>
    </message>
    <message>
        <source>ViewPermissionsToolTip</source>
        <translation>View Permissions&lt;p&gt;&lt;small&gt;View the permissions of the folder keys.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>CreateDocumentKeyWizard</name>
    <message>
        <source>CreateDocumentKeyWizardTitle</source>
        <translation>Create Document Key Wizard</translation>
    </message>
</context>
<context>
    <name>CreateFolderKeyWizard</name>
    <message>
        <source>CreateFolderKeyWizardTitle</source>
        <translation>Create Folder Key Wizard</translation>
    </message>
</context>
<context>
    <name>CreateDocumentKeyIntroductionWizardPage</name>
    <message>
        <source>CreateDocumentKeyIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>CreateDocumentKeyIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through the creation of a document key.</translation>
    </message>
</context>
<context>
    <name>CreateFolderKeyIntroductionWizardPage</name>
    <message>
        <source>CreateFolderKeyIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>CreateFolderKeyIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through the creation of a folder key.</translation>
    </message>
</context>
<context>
    <name>CreateDocumentKeyConfirmationWizardPage</name>
    <message>
        <source>CreateDocumentKeyConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>CreateDocumentKeyConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>TranslationA</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key does not have any permissions associated with it.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationB</source>
        <translation>The document key will have the following permissions associated with it: &lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationD</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key will not have an active status.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationE</source>
        <translation>The document key will have an active status.&lt;br /&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationF</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key will not be active during any months.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationG</source>
        <translation>The document key will be active during the following months:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationH</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key will not be active on any days.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationI</source>
        <translation>The document key will be active on the following days:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationJ</source>
        <translation>The document key will not be restricted to a time interval during the day.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationK</source>
        <translation>The document key will be active during the time interval from %1 to %2 in the time zone %3.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationN</source>
        <translation>The document key will not have a session duration associated with it.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationO</source>
        <translation>The document key will have a session duration of %1 %2.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationP</source>
        <translation>The document key will not have an expiration date associated with it.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationQ</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key's expiration date will be %1, today.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>ExpirationDayPast</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key's expiration date will be %1, which has already passed.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationR</source>
        <translation>The document key's expiration date will be %1, tommorrow.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationS</source>
        <translation>The document key's expiration date will be %1, in %2 days.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationT</source>
        <translation>The document key will not have a passcode.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationU</source>
        <translation>The document key has a passcode that has been entered and validated.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationV</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;No users have been selected.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationW</source>
        <translation>A document key with these selections will be created for each of the following users:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationX</source>
        <translation>The document key will access revision &lt;u&gt;%1&lt;/u&gt; of the document.&lt;br /&gt;&lt;br/&gt;</translation>
    </message>
    <message>
        <source>TranslationY</source>
        <translation>The document key will access the current revision of the document.&lt;br /&gt;&lt;br/&gt;</translation>
    </message>
    <message>
        <source>NoActiveHoursWindow</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key cannot be active from %1 to %2: the hours must start before they end. Go back and choose other hours, or unrestricted hours.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>KeyClock</source>
        <translation>The document key's months, days, hours and expiration date are all read on the clock of the time zone %1: it expires when that day begins there.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>ExpirationDateNotFormed</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The document key's expiration date cannot be stored. Go back and choose another day.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
</context>
<context>
    <name>CreateFolderKeyConfirmationWizardPage</name>
    <message>
        <source>CreateFolderKeyConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>CreateFolderKeyConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>TranslationA</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key does not have any permissions associated with it.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationB</source>
        <translation>The folder key will have the following permissions associated with it:&lt;ul&gt;%1&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>TranslationC</source>
        <translation>&lt;li&gt;Allow the contents of the folder to be viewed&lt;/li&gt;</translation>
    </message>
    <message>
        <source>TranslationD</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key will not have an active status.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationE</source>
        <translation>The folder key will have an active status.&lt;br /&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationF</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key will not be active during any months.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationG</source>
        <translation>The folder key will be active during the following months:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationH</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key will not be active on any days.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationI</source>
        <translation>The folder key will be active on the following days:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationJ</source>
        <translation>The folder key will not be restricted to a time interval during the day.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationK</source>
        <translation>The folder key will be active during the time interval from %1 to %2 in the time zone %3.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationN</source>
        <translation>The folder key will not have a session duration associated with it.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationO</source>
        <translation>The folder key will have a session duration of %1 %2.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationP</source>
        <translation>The folder key will not have an expiration date associated with it.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationQ</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key's expiration date will be %1, today.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>ExpirationDayPast</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key's expiration date will be %1, which has already passed.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationR</source>
        <translation>The folder key's expiration date will be %1, tommorrow.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationS</source>
        <translation>The folder key's expiration date will be %1, in %2 days.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationT</source>
        <translation>The folder key will not have a passcode.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationU</source>
        <translation>The folder key has a passcode that has been entered and validated.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationV</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;No users have been selected.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationW</source>
        <translation>A folder key with these selections will be created for each of the following users:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>TranslationX</source>
        <translation>&lt;li&gt;Allow the contents of the folder to be searched&lt;/li&gt;</translation>
    </message>
    <message>
        <source>NoActiveHoursWindow</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key cannot be active from %1 to %2: the hours must start before they end. Go back and choose other hours, or unrestricted hours.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>KeyClock</source>
        <translation>The folder key's months, days, hours and expiration date are all read on the clock of the time zone %1: it expires when that day begins there.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>ExpirationDateNotFormed</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The folder key's expiration date cannot be stored. Go back and choose another day.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
</context>
<context>
    <name>SelectActiveStatusWizardPage</name>
    <message>
        <source>ActiveStatus</source>
        <translation>&amp;Enable active status</translation>
    </message>
    <message>
        <source>SelectActiveStatusWizardPageTitle</source>
        <translation>Select Active Status</translation>
    </message>
    <message>
        <source>SelectActiveStatusWizardPageSubTitle</source>
        <translation>Please enable or disable the active status of this key.</translation>
    </message>
</context>
<context>
    <name>SelectActiveMonthsWizardPage</name>
    <message>
        <source>ActiveMonths</source>
        <translation>&amp;Active months</translation>
    </message>
    <message>
        <source>SelectActiveMonthsWizardPageTitle</source>
        <translation>Select Active Months</translation>
    </message>
    <message>
        <source>SelectActiveMonthsWizardPageSubTitle</source>
        <translation>Please select the months of the year during which this key will be active.</translation>
    </message>
</context>
<context>
    <name>SelectActiveDaysWizardPage</name>
    <message>
        <source>ActiveDays</source>
        <translation>&amp;Active days</translation>
    </message>
    <message>
        <source>SelectActiveDaysWizardPageTitle</source>
        <translation>Select Active Days</translation>
    </message>
    <message>
        <source>SelectActiveDaysWizardPageSubTitle</source>
        <translation>Please select the days on which this key will be active.</translation>
    </message>
</context>
<context>
    <name>SelectDocumentKeyPermissionsWizardPage</name>
    <message>
        <source>SelectDocumentKeyPermissionsWizardPageTitle</source>
        <translation>Select Permissions</translation>
    </message>
    <message>
        <source>SelectDocumentKeyPermissionsWizardPageSubTitle</source>
        <translation>Please select the permissions that will be granted by this key.</translation>
    </message>
</context>
<context>
    <name>SelectFolderKeyPermissionsWizardPage</name>
    <message>
        <source>PermissionViewFolderContents</source>
        <translation>Allow the contents of the folder to be &amp;viewed</translation>
    </message>
    <message>
        <source>PermissionSearchFolderContents</source>
        <translation>&amp;Allow the contents of the folder to be searched</translation>
    </message>
    <message>
        <source>SelectFolderKeyPermissionsWizardPageTitle</source>
        <translation>Select Permissions</translation>
    </message>
    <message>
        <source>SelectFolderKeyPermissionsWizardPageSubTitle</source>
        <translation>Please select the permissions that will be granted by this key.</translation>
    </message>
</context>
<context>
    <name>SelectActiveHoursWizardPage</name>
    <message>
        <source>UnrestrictedHours</source>
        <translation>&amp;Unrestricted hours</translation>
    </message>
    <message>
        <source>RestrictedHours</source>
        <translation>&amp;Restricted hours</translation>
    </message>
    <message>
        <source>From</source>
        <translation>&amp;From:</translation>
    </message>
    <message>
        <source>To</source>
        <translation>&amp;To:</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Re&amp;gion:</translation>
    </message>
    <message>
        <source>TableFilterGroupBoxTitle</source>
        <translation>Fi&amp;lter</translation>
    </message>
    <message>
        <source>FilterTableByContinent</source>
        <translation>By c&amp;ontinent</translation>
    </message>
    <message>
        <source>FilterTableByTimezone</source>
        <translation>By time &amp;zone</translation>
    </message>
    <message>
        <source>STZ</source>
        <translation>STZ</translation>
    </message>
    <message>
        <source>DTZ</source>
        <translation>DTZ</translation>
    </message>
    <message>
        <source>ActiveHours</source>
        <translation>Active Hours</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>DSTNotObserved</source>
        <translation>Daylight Saving Time not observed</translation>
    </message>
    <message>
        <source>SelectActiveHoursWizardPageTitle</source>
        <translation>Select Active Hours</translation>
    </message>
    <message>
        <source>SelectActiveHoursWizardPageSubTitle</source>
        <translation>Please select the hours of the day during which this key will be active.</translation>
    </message>
    <message>
        <source>RegionTableName</source>
        <translation>Active hours by region</translation>
    </message>
    <message>
        <source>RegionColumn</source>
        <translation>Region</translation>
    </message>
</context>
<context>
    <name>SelectPasscodeWizardPage</name>
    <message>
        <source>NoPasscode</source>
        <translation>I &amp;do not want to associate a passcode with this key</translation>
    </message>
    <message>
        <source>Passcode</source>
        <translation>&amp;I want to associate a passcode with this key</translation>
    </message>
    <message>
        <source>EnterPasscode</source>
        <translation>Please enter a passcode.</translation>
    </message>
    <message>
        <source>ValidatingPasscode</source>
        <translation>Validating the entered passcode...</translation>
    </message>
    <message>
        <source>ReenterPasscode</source>
        <translation>Please re-enter the passcode.</translation>
    </message>
    <message>
        <source>ValidatingReenteredPasscode</source>
        <translation>Validating the re-entered passcode...</translation>
    </message>
    <message>
        <source>PasscodeHasBeenEntered</source>
        <translation>A passcode has been successfully validated and associated with the key.</translation>
    </message>
    <message>
        <source>PasscodeCannotBeEmptyWarning</source>
        <translation>A passcode cannot be empty.</translation>
    </message>
    <message>
        <source>PasscodesDoNotMatchWarning</source>
        <translation>The passcodes you entered do not match.</translation>
    </message>
    <message>
        <source>SelectPasscodeWizardPageTitle</source>
        <translation>Select Passcode</translation>
    </message>
    <message>
        <source>SelectPasscodeWizardPageSubTitle</source>
        <translation>Select the passcode that will be associated with this key.</translation>
    </message>
    <message>
        <source>PasscodeName</source>
        <translation>Passcode</translation>
    </message>
</context>
<context>
    <name>SelectRevisionWizardPage</name>
    <message>
        <source>CurrentRevision</source>
        <translation>Current &amp;Revision</translation>
    </message>
    <message>
        <source>PreviousRevision</source>
        <translation>&amp;Previous Revision</translation>
    </message>
    <message>
        <source>SelectRevisionWizardPageTitle</source>
        <translation>Select Revision</translation>
    </message>
    <message>
        <source>SelectRevisionWizardPageSubTitle</source>
        <translation>This wizard will guide you through the selection of the revision to be associated with the document key.</translation>
    </message>
    <message>
        <source>RevisionsNotRead</source>
        <translation>The earlier revisions of the document could not be read: %1 The key stays bound to the current revision.</translation>
    </message>
    <message>
        <source>RevisionHistoryName</source>
        <translation>Earlier revisions</translation>
    </message>
</context>
<context>
    <name>SelectKeyUserWizardPage</name>
    <message>
        <source>KeyHoldersNotRead</source>
        <translation>The users who already hold a key could not be read, so no user can be chosen: %1</translation>
    </message>
</context>
<context>
    <name>SelectSessionDurationWizardPage</name>
    <message>
        <source>UnrestrictedDuration</source>
        <translation>&amp;Unrestricted duration</translation>
    </message>
    <message>
        <source>RestrictedDuration</source>
        <translation>&amp;Restricted duration</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>&amp;Duration:</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Un&amp;its:</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>SelectSessionDurationWizardPageTitle</source>
        <translation>Select Session Duration</translation>
    </message>
    <message>
        <source>SelectSessionDurationWizardPageSubTitle</source>
        <translation>Please select the session duration that will be associated with this key.</translation>
    </message>
</context>
<context>
    <name>SelectExpirationDateWizardPage</name>
    <message>
        <source>OneWeekExpirationDate</source>
        <translation>1 &amp;Week</translation>
    </message>
    <message>
        <source>TwoWeeksExpirationDate</source>
        <translation>&amp;2 Weeks</translation>
    </message>
    <message>
        <source>OneMonthExpirationDate</source>
        <translation>1 &amp;Month</translation>
    </message>
    <message>
        <source>ThreeMonthsExpirationDate</source>
        <translation>3 M&amp;onths</translation>
    </message>
    <message>
        <source>SixMonthsExpirationDate</source>
        <translation>&amp;6 Months</translation>
    </message>
    <message>
        <source>NineMonthsExpirationDate</source>
        <translation>&amp;9 Months</translation>
    </message>
    <message>
        <source>OneYearExpirationDate</source>
        <translation>1 &amp;Year</translation>
    </message>
    <message>
        <source>TwoYearsExpirationDate</source>
        <translation>2 Y&amp;ears</translation>
    </message>
    <message>
        <source>ThreeYearsExpirationDate</source>
        <translation>&amp;3 Years</translation>
    </message>
    <message>
        <source>FourYearsExpirationDate</source>
        <translation>&amp;4 Years</translation>
    </message>
    <message>
        <source>FiveYearsExpirationDate</source>
        <translation>&amp;5 Years</translation>
    </message>
    <message>
        <source>TenYearsExpirationDate</source>
        <translation>&amp;10 Years</translation>
    </message>
    <message>
        <source>SelectExpirationDate</source>
        <translation>&amp;Select</translation>
    </message>
    <message>
        <source>SelectExpirationDateWizardPageTitle</source>
        <translation>Select Expiration Date</translation>
    </message>
    <message>
        <source>SelectExpirationDateWizardPageSubTitle</source>
        <translation>Please select the expiration date of this key.</translation>
    </message>
    <message>
        <source>CalendarName</source>
        <translation>Expiration date</translation>
    </message>
</context>
<context>
    <name>SelectDocumentKeyUserWizardPage</name>
    <message>
        <source>SelectDocumentKeyUserWizardPageTitle</source>
        <translation>Select User</translation>
    </message>
    <message>
        <source>SelectDocumentKeyUserWizardPageSubTitle</source>
        <translation>Please select the users for whom a copy of the document key is to be created.</translation>
    </message>
</context>
<context>
    <name>SelectFolderKeyUserWizardPage</name>
    <message>
        <source>SelectFolderKeyUserWizardPageTitle</source>
        <translation>Select User</translation>
    </message>
    <message>
        <source>SelectFolderKeyUserWizardPageSubTitle</source>
        <translation>Please select the users for whom a copy of the folder key is to be created.</translation>
    </message>
</context>
<context>
    <name>SetActiveHoursWizard</name>
    <message>
        <source>SetActiveHoursWizardTitle</source>
        <translation>Set Active Hours Wizard</translation>
    </message>
</context>
<context>
    <name>SetActiveHoursIntroductionWizardPage</name>
    <message>
        <source>SetActiveHoursIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>SetActiveHoursIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through setting the active hours of a key.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>This wizard allows you to select the hours of the day during which %1 will have access to '%2' and its contents.</translation>
    </message>
</context>
<context>
    <name>SetActiveHoursConfirmationWizardPage</name>
    <message>
        <source>SetActiveHoursConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>SetActiveHoursConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>RestrictedHours</source>
        <translation>The key that grants %2 access to '%1' will be active from %3 to %4 in the time zone %5.</translation>
    </message>
    <message>
        <source>NoRestrictedHours</source>
        <translation>The key that grants %2 access to '%1' will not have restricted hours.</translation>
    </message>
    <message>
        <source>NoActiveHoursWindow</source>
        <translation>The key that grants %2 access to '%1' cannot be active from %3 to %4: the hours must start before they end. Go back and choose other hours, or unrestricted hours.</translation>
    </message>
    <message>
        <source>ExpirationDayKept</source>
        <translation>The key still expires on %1, when that day begins on the clock of the time zone %2.</translation>
    </message>
    <message>
        <source>ExpirationDayKeptOnThisComputer</source>
        <translation>The key still expires on %1, when that day begins on the clock of this computer.</translation>
    </message>
</context>
<context>
    <name>SetExpirationDateWizard</name>
    <message>
        <source>SetExpirationDateWizardTitle</source>
        <translation>Set Expiration Date Wizard</translation>
    </message>
</context>
<context>
    <name>SetExpirationDateIntroductionWizardPage</name>
    <message>
        <source>SetExpirationDateIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>SetExpirationDateIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through setting the expiration date of a key.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>This wizard allows you to set or modify the expiration date of the key that grants %1 access to '%2' and its contents.</translation>
    </message>
</context>
<context>
    <name>SetExpirationDateConfirmationWizardPage</name>
    <message>
        <source>SetExpirationDateConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>SetExpirationDateConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>Translation0</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;The expiration date of the key will be %1, today.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
    <message>
        <source>Translation1</source>
        <translation>The expiration date of the key will be %1, tommorrow.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>TranslationN</source>
        <translation>The expiration date of the key will be %1, in %2 days.&lt;br /&gt;</translation>
    </message>
    <message>
        <source>KeyClock</source>
        <translation>The key expires when that day begins on the clock of the time zone %1, on which its months, days and hours are read too.&lt;br /&gt;</translation>
    </message>
</context>
<context>
    <name>SetPasscodeWizard</name>
    <message>
        <source>SetPasscodeWizardTitle</source>
        <translation>Set Passcode Wizard</translation>
    </message>
</context>
<context>
    <name>SetPasscodeIntroductionWizardPage</name>
    <message>
        <source>SetPasscodeIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>SetPasscodeIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through setting the passcode of a key.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>This wizard allows you to set or modify the passcode of the key that grants %1 access to '%2' and its contents.</translation>
    </message>
</context>
<context>
    <name>SetPasscodeConfirmationWizardPage</name>
    <message>
        <source>SetPasscodeConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>SetPasscodeConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>NoPasscode</source>
        <translation>No passcode will be set for the key that grants %2 access to '%1' and its contents.</translation>
    </message>
    <message>
        <source>ValidPasscode</source>
        <translation>A valid passcode has been selected and will be set for the key that grants %2 access to '%1' and its contents.</translation>
    </message>
    <message>
        <source>InvalidPasscode</source>
        <translation>&lt;FONT COLOR=&quot;RED&quot;&gt;An invalid passcode has been selected for the key that grants %2 access to '%1' and its contents.&lt;/FONT&gt;&lt;br /&gt;</translation>
    </message>
</context>
<context>
    <name>SetRevisionWizard</name>
    <message>
        <source>SetRevisionWizardTitle</source>
        <translation>Set Revision Wizard</translation>
    </message>
</context>
<context>
    <name>SetRevisionIntroductionWizardPage</name>
    <message>
        <source>SetRevisionIntroductionWizardPageTitle</source>
        <translation>Set Document Revision</translation>
    </message>
    <message>
        <source>SetRevisionIntroductionWizardPageSubTitle</source>
        <translation>This wizard will allow you to select the document revision to be associated with the document key.</translation>
    </message>
    <message>
        <source>SetRevisionIntroductionWizardPageText</source>
        <translation>This wizard will allow you to select which revision of the document (%1) you want to associate with the document key created for the user (%2). &lt;em&gt;This determines which revision of the document the user is allowed to view.&lt;/em&gt; You can select either the &lt;em&gt;current&lt;/em&gt; revision of the document or a &lt;em&gt;previous&lt;/em&gt; revision of the document.</translation>
    </message>
</context>
<context>
    <name>SetRevisionConfirmationWizardPage</name>
    <message>
        <source>SetRevisionConfirmationWizardPageTitle</source>
        <translation>Set Revision</translation>
    </message>
    <message>
        <source>SetRevisionConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>CurrentRevision</source>
        <translation>You have selected the current (i.e. latest) revision of the document.</translation>
    </message>
    <message>
        <source>PreviousRevision</source>
        <translation>You have selected a previous (%1) revision of the document.</translation>
    </message>
    <message>
        <source>PreviousRevisionNoUpdate</source>
        <translation>A key bound to a previous revision cannot update the document: its permission to update the contents of the document will be turned off.</translation>
    </message>
</context>
<context>
    <name>SetSessionDurationWizard</name>
    <message>
        <source>SetSessionDurationWizardTitle</source>
        <translation>Set Session Duration Wizard</translation>
    </message>
</context>
<context>
    <name>SetSessionDurationIntroductionWizardPage</name>
    <message>
        <source>SetSessionDurationIntroductionWizardPageTitle</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>SetSessionDurationIntroductionWizardPageSubTitle</source>
        <translation>This wizard will guide you through setting the session duration of a key.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>This wizard allows you to set the session duration of the key that grants %1 access to '%2' and its contents.</translation>
    </message>
</context>
<context>
    <name>SetSessionDurationConfirmationWizardPage</name>
    <message>
        <source>SetSessionDurationConfirmationWizardPageTitle</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>SetSessionDurationConfirmationWizardPageSubTitle</source>
        <translation>Please confirm your selections.</translation>
    </message>
    <message>
        <source>RestrictedDuration</source>
        <translation>The session duration of the key that grants %2 access to '%1' and its contents will be set to %3 %4.</translation>
    </message>
    <message>
        <source>NoRestrictedDuration</source>
        <translation>The session duration of the key that grants %2 access to '%1' and its contents will not be set.</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
</context>
<context>
    <name>DocumentEditorView</name>
    <message>
        <source>FixedRevisionReadOnlyStatus</source>
        <translation>Your key lends a previous revision of this document, not its current text: you can read it, but not change it.</translation>
    </message>
    <message>
        <source>DocumentDeletedChangesNotSaved</source>
        <translation>The document '%1' has been deleted: the changes you made to it cannot be saved. Cancel keeps the window open with your text, to copy, export or print it; Discard closes it and your changes are lost.</translation>
    </message>
    <message>
        <source>ViewStandardToolBarStatusTip</source>
        <translation>Show or hide the standard tool bar.</translation>
    </message>
    <message>
        <source>ViewFormattingToolBarStatusTip</source>
        <translation>Show or hide the formatting tool bar.</translation>
    </message>
    <message>
        <source>ViewIconToolBarStatusTip</source>
        <translation>Show or hide the icon tool bar.</translation>
    </message>
    <message>
        <source>ViewUrlAttachmentsDockWidgetStatusTip</source>
        <translation>Show or hide the URL attachments.</translation>
    </message>
    <message>
        <source>ViewRevisionHistoryDockWidgetStatusTip</source>
        <translation>Show or hide the revision history.</translation>
    </message>
    <message>
        <source>UrlAttachments</source>
        <translation>&amp;URL Attachments</translation>
    </message>
    <message>
        <source>RevisionHistory</source>
        <translation>&amp;Revision History</translation>
    </message>
    <message>
        <source>for</source>
        <translation>for</translation>
    </message>
    <message>
        <source>revised</source>
        <translation>revised</translation>
    </message>
    <message>
        <source>ApplyUpdatedOptions?</source>
        <translation>You have successfully updated the options. Do you want to apply the updated options immediately?</translation>
    </message>
    <message>
        <source>DocumentContainsExcessCharacters</source>
        <translation>The document contains %1 excess characters.&lt;br /&gt;Please delete at least %1 characters.</translation>
    </message>
    <message>
        <source>DoYouWantToSaveChangesYouMadeTo</source>
        <translation>Do you want to save changes you made to</translation>
    </message>
    <message>
        <source>DeleteWebpageConfirmationWindowTitle</source>
        <translation>Delete Webpage Confirmation</translation>
    </message>
    <message>
        <source>DeleteWebpageConfirmation</source>
        <translation>Delete webpage (%1)?</translation>
    </message>
    <message>
        <source>DocumentNotSaved</source>
        <translation>The document '%1' was not saved.</translation>
    </message>
    <message>
        <source>RevisionStoredElsewhere</source>
        <translation>Another session stored a revision of the document '%1' at %2 that this window did not show. That revision is kept among the document's revisions, and your text stays as it is here.

Open that revision beside your text?</translation>
    </message>
    <message>
        <source>RevisionStoredElsewhereBeforeClose</source>
        <translation>Another session stored a revision of the document '%1' at %2 that this window did not show. Your text was saved after it and is the current revision now; that revision is kept among the document's revisions.

Open that revision beside your text and keep this window open?</translation>
    </message>
    <message>
        <source>OpenToldRevision</source>
        <translation>&amp;Other Session's Revision</translation>
    </message>
    <message>
        <source>OpenToldRevisionStatusTip</source>
        <translation>Open again the revision another session stored that this window did not show</translation>
    </message>
    <message>
        <source>UrlNotAdded</source>
        <translation>The URL %1 was not added to the document '%2'.</translation>
    </message>
    <message>
        <source>UrlDescriptionNotChanged</source>
        <translation>The description of the URL %1 was not changed.</translation>
    </message>
    <message>
        <source>UrlNotRemoved</source>
        <translation>The URL %1 was not removed from the document '%2'.</translation>
    </message>
    <message>
        <source>RevisionsName</source>
        <translation>Revisions</translation>
    </message>
    <message>
        <source>DocumentTextName</source>
        <translation>Document text</translation>
    </message>
</context>
<context>
    <name>UrlDockWidget</name>
    <message>
        <source>EditUrlDescription</source>
        <translation>Edit URL Description</translation>
    </message>
    <message>
        <source>UrlDescription</source>
        <translation>&amp;URL Description:</translation>
    </message>
    <message>
        <source>UrlListName</source>
        <translation>Web pages</translation>
    </message>
    <message>
        <source>LoadUrlButton</source>
        <translation>Open the web page</translation>
    </message>
    <message>
        <source>AddUrlButton</source>
        <translation>Add a web page</translation>
    </message>
    <message>
        <source>EditUrlButton</source>
        <translation>Edit the description of the web page</translation>
    </message>
    <message>
        <source>RemoveUrlButton</source>
        <translation>Remove the web page</translation>
    </message>
    <message>
        <source>CloseUrlsButton</source>
        <translation>Close the web pages</translation>
    </message>
</context>
<context>
    <name>AddUrlDialog</name>
    <message>
        <source>AddUrlDialogWindowTitle</source>
        <translation>Add URL</translation>
    </message>
    <message>
        <source>Url:</source>
        <translation>&amp;URL:</translation>
    </message>
    <message>
        <source>UrlDescription:</source>
        <translation>URL &amp;description:</translation>
    </message>
</context>
<context>
    <name>UserGroupBrowserView</name>
    <message>
        <source>UserGroupBrowserWindowTitle</source>
        <translation>My Groups</translation>
    </message>
    <message>
        <source>NewUserGroup</source>
        <translation>User &amp;Group...</translation>
    </message>
    <message>
        <source>NewUser</source>
        <translation>&amp;User...</translation>
    </message>
    <message>
        <source>EditUserGroup</source>
        <translation>User &amp;Group...</translation>
    </message>
    <message>
        <source>DeleteUserGroup</source>
        <translation>&amp;Delete User Group...</translation>
    </message>
    <message>
        <source>DeleteUser</source>
        <translation>&amp;Remove User...</translation>
    </message>
    <message>
        <source>NewUserGroupStatusTip</source>
        <translation>Create a new group</translation>
    </message>
    <message>
        <source>NewUserGroupToolTip</source>
        <translation>New Group&lt;p&gt;&lt;small&gt;Create a new group.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewUserStatusTip</source>
        <translation>Add one or more users to the selected group</translation>
    </message>
    <message>
        <source>NewUserToolTip</source>
        <translation>Add User&lt;p&gt;&lt;small&gt;Add one or more users to the selected group.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>EditUserGroupStatusTip</source>
        <translation>Edit the properties of a group</translation>
    </message>
    <message>
        <source>EditUserGroupToolTip</source>
        <translation>Edit Group&lt;p&gt;&lt;small&gt;Edit the properties of the selected group.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteUserGroupStatusTip</source>
        <translation>Delete the selected group</translation>
    </message>
    <message>
        <source>DeleteUserGroupToolTip</source>
        <translation>Delete Group&lt;p&gt;&lt;small&gt;Delete the selected group.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteUserStatusTip</source>
        <translation>Remove the selected user from the group</translation>
    </message>
    <message>
        <source>DeleteUserToolTip</source>
        <translation>Remove User&lt;p&gt;&lt;small&gt;Remove the selected user from the group.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>UserGroupsNotListed</source>
        <translation>Your groups could not be read from the server.</translation>
    </message>
    <message>
        <source>UserGroupMembersNotListed</source>
        <translation>The members of the group '%1' could not be read from the server.</translation>
    </message>
    <message>
        <source>UserGroupNotCreated</source>
        <translation>The group '%1' was not created.</translation>
    </message>
    <message>
        <source>UserGroupNotChanged</source>
        <translation>The group '%1' was not changed.</translation>
    </message>
    <message>
        <source>UserGroupNotDeleted</source>
        <translation>The group '%1' was not deleted.</translation>
    </message>
    <message>
        <source>UsersNotAdded</source>
        <translation>Not every user picked was added to the group '%1'; the list shows its members.</translation>
    </message>
    <message>
        <source>UserNotRemoved</source>
        <translation>The member was not removed from the group '%1'.</translation>
    </message>
</context>
<context>
    <name>UserGroupSidePaneTreeWidget</name>
    <message>
        <source>DeleteUserGroupWindowTitle</source>
        <translation>Delete User Group</translation>
    </message>
    <message>
        <source>DeleteUserGroupConfirmation</source>
        <translation>Are you sure you want to delete this user group?</translation>
    </message>
    <message>
        <source>NoUserGroupWarning</source>
        <translation>There are no user groups!</translation>
    </message>
    <message>
        <source>CreateUserGroupRequest</source>
        <translation>Please create a user group.</translation>
    </message>
    <message>
        <source>PaneName</source>
        <translation>Groups</translation>
    </message>
</context>
<context>
    <name>UserGroupMainPaneListWidget</name>
    <message>
        <source>DeleteGroupUserWindowTitle</source>
        <translation>Delete Group User</translation>
    </message>
    <message>
        <source>DeleteGroupUserConfirmation</source>
        <translation>Delete group user %1?</translation>
    </message>
    <message>
        <source>PaneName</source>
        <translation>Members</translation>
    </message>
</context>
<context>
    <name>CreateGroupDialog</name>
    <message>
        <source>CreateGroupDialogWindowTitle</source>
        <translation>Create Group</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>Group &amp;name:</translation>
    </message>
    <message>
        <source>GroupDescription</source>
        <translation>Group &amp;description:</translation>
    </message>
</context>
<context>
    <name>EditGroupDialog</name>
    <message>
        <source>EditGroupDialogWindowTitle</source>
        <translation>Edit Group</translation>
    </message>
</context>
<context>
    <name>MessageBrowserView</name>
    <message>
        <source>MessageStillUnread</source>
        <translation>The message '%1' is still marked unread. %2</translation>
    </message>
    <message>
        <source>MessagesNotListed</source>
        <translation>The messages could not be read from the server.</translation>
    </message>
    <message>
        <source>MessageFoldersNotListed</source>
        <translation>Message folders could not be read: %1</translation>
    </message>
    <message>
        <source>SentMessagesNotListed</source>
        <translation>Sent messages could not be read: %1</translation>
    </message>
    <message>
        <source>ReceivedMessagesNotListed</source>
        <translation>Received messages could not be read: %1</translation>
    </message>
    <message>
        <source>RecipientNamesNotRead</source>
        <translation>The recipients of some messages could not be read from the server; their rows say so. %1</translation>
    </message>
    <message>
        <source>MessageBrowserWindowTitle</source>
        <translation>Message Browser</translation>
    </message>
    <message>
        <source>New</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>NewMessageFolder</source>
        <translation>Message &amp;Folder...</translation>
    </message>
    <message>
        <source>NewMessage</source>
        <translation>&amp;Message...</translation>
    </message>
    <message>
        <source>EditMessageFolder</source>
        <translation>Edit &amp;Message Folder...</translation>
    </message>
    <message>
        <source>EditMessage</source>
        <translation>&amp;Edit Message...</translation>
    </message>
    <message>
        <source>DeleteMessageFolder</source>
        <translation>Delete Message &amp;Folder...</translation>
    </message>
    <message>
        <source>DeleteMessage</source>
        <translation>&amp;Delete Message...</translation>
    </message>
    <message>
        <source>SearchMessages</source>
        <translation>&amp;Search Messages...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>O&amp;ptions</translation>
    </message>
    <message>
        <source>SaveStatusTip</source>
        <translation>Save your changes.</translation>
    </message>
    <message>
        <source>SaveAllStatusTip</source>
        <translation>Save all changes.</translation>
    </message>
    <message>
        <source>ViewRefreshStatusTip</source>
        <translation>Refresh the contents of the message browser.</translation>
    </message>
    <message>
        <source>ViewPermissionsStatusTip</source>
        <translation>View the permissions of the messages.</translation>
    </message>
    <message>
        <source>NewMessageFolderToolTip</source>
        <translation>New Message Folder&lt;p&gt;&lt;small&gt;Create a new message folder.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewMessageToolTip</source>
        <translation>New Message&lt;p&gt;&lt;small&gt;Create a new message.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>EditMessageFolderToolTip</source>
        <translation>Edit Message Folder&lt;p&gt;&lt;small&gt;Rename the selected message folder.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>EditMessageToolTip</source>
        <translation>Edit Message&lt;p&gt;&lt;small&gt;Open the selected message.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteMessageFolderToolTip</source>
        <translation>Delete Message Folder&lt;p&gt;&lt;small&gt;Delete the selected message folder.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>DeleteMessageToolTip</source>
        <translation>Delete Message&lt;p&gt;&lt;small&gt;Delete the selected message.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>NewMessageFolderInputDialog</source>
        <translation>New Message Folder</translation>
    </message>
    <message>
        <source>EditMessageFolderInputDialog</source>
        <translation>Edit Message Folder</translation>
    </message>
    <message>
        <source>MessageFolderName</source>
        <translation>&amp;Message folder name:</translation>
    </message>
    <message>
        <source>DeleteMessageFolderDialogTitle</source>
        <translation>Delete Message Folder</translation>
    </message>
    <message>
        <source>DeleteMessageFolderDialogText</source>
        <translation>Are you sure you want to delete this folder?</translation>
    </message>
    <message>
        <source>DeleteMessageDialogTitle</source>
        <translation>Delete Message</translation>
    </message>
    <message>
        <source>DeleteMessageDialogText</source>
        <translation>Are you sure you want to delete this message?</translation>
    </message>
    <message>
        <source>SaveModifiedPermissionsConfirmationWindowTitle</source>
        <translation>Save Permissions</translation>
    </message>
    <message>
        <source>SaveModifiedPermissionsConfirmation</source>
        <translation>Save permissions?</translation>
    </message>
    <message>
        <source>CannotDeleteNonEmptyMessageFolder</source>
        <translation>You cannot delete a non-empty message folder.</translation>
    </message>
    <message>
        <source>CannotDeleteReferencedMessage</source>
        <translation>You cannot delete a referenced message.</translation>
    </message>
    <message>
        <source>MessageFolderNotCreatedWarning</source>
        <translation>The message folder was not created.</translation>
    </message>
    <message>
        <source>MessageFolderNotRenamedWarning</source>
        <translation>The message folder was not renamed.</translation>
    </message>
    <message>
        <source>MessageFolderNotDeletedWarning</source>
        <translation>The message folder was not deleted.</translation>
    </message>
    <message>
        <source>MessageNotCreatedWarning</source>
        <translation>The message was not created.</translation>
    </message>
    <message>
        <source>MessageNotMovedWarning</source>
        <translation>The message was not moved.</translation>
    </message>
    <message>
        <source>MessagePermissionsNotSavedWarning</source>
        <translation>The permissions of the message were not saved.</translation>
    </message>
    <message>
        <source>MessagePermissionsNotSavedOfWarning</source>
        <translation>The permissions were not saved for: %1.</translation>
    </message>
    <message>
        <source>MessageNotDeletedWarning</source>
        <translation>The message was not deleted.</translation>
    </message>
    <message>
        <source>MessageNotOpenedWarning</source>
        <translation>The message '%1' could not be opened.</translation>
    </message>
    <message>
        <source>MessageChainName</source>
        <translation>Message chain</translation>
    </message>
</context>
<context>
    <name>MessageBrowserSidePaneTreeWidget</name>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>RootMessageFolder</source>
        <translation>Root Message Folder</translation>
    </message>
    <message>
        <source>PaneName</source>
        <translation>Message folders</translation>
    </message>
</context>
<context>
    <name>MessageBrowserOptionsDialog</name>
    <message>
        <source>MessageBrowserOptionsDialogWindowTitle</source>
        <translation>Message Browser Options</translation>
    </message>
</context>
<context>
    <name>MessageBrowserOptionsDialogGeneralTab</name>
    <message>
        <source>MessagesActivationMode</source>
        <translation>&amp;Messages selection mode</translation>
    </message>
    <message>
        <source>ActivationModeLabel</source>
        <translation>When Messages are selected in the side pane, do the following:</translation>
    </message>
    <message>
        <source>MessagesActivationModeShowAllMessages</source>
        <translation>Display all messages</translation>
    </message>
    <message>
        <source>MessagesActivationModeShowMessagesNotAssignedToFolders</source>
        <translation>Display all messages that have not been assigned to a folder</translation>
    </message>
</context>
<context>
    <name>CreateMessageDialog</name>
    <message>
        <source>CreateMessageDialogWindowTitle</source>
        <translation>Create Message</translation>
    </message>
    <message>
        <source>MessageContentPermissionsTab</source>
        <translation>Message Content Permissions</translation>
    </message>
    <message>
        <source>MessageUserPermissionsTab</source>
        <translation>Message User Permissions</translation>
    </message>
</context>
<context>
    <name>CreateMessageDialogGeneralTab</name>
    <message>
        <source>MessageSubject</source>
        <translation>Message &amp;subject:</translation>
    </message>
    <message>
        <source>MessageReadOnly</source>
        <translation>Message &amp;read-only</translation>
    </message>
</context>
<context>
    <name>CreateMessageDialogMessageContentPermissionsTab</name>
    <message>
        <source>PermissionViewMessageContents</source>
        <translation>Allow the contents of the message to be &amp;viewed</translation>
    </message>
    <message>
        <source>PermissionCopyMessageContentsToClipboard</source>
        <translation>&amp;Allow the contents of the message to be copied to the clipboard</translation>
    </message>
    <message>
        <source>PermissionExportMessageContentsToTextFile</source>
        <translation>Allow the contents of the document to be &amp;exported to a text file</translation>
    </message>
    <message>
        <source>PermissionExportMessageContentsToPdfFile</source>
        <translation>Allow the contents of the message to be exported to a PDF &amp;file</translation>
    </message>
    <message>
        <source>PermissionPrintMessageContents</source>
        <translation>Allow the contents of the message to be &amp;printed</translation>
    </message>
    <message>
        <source>PermissionSearchMessageContents</source>
        <translation>Allow the contents of the message to be &amp;searched</translation>
    </message>
</context>
<context>
    <name>CreateMessageDialogMessageUserPermissionsTab</name>
    <message>
        <source>PermissionReply</source>
        <translation>Allow &amp;reply</translation>
    </message>
    <message>
        <source>PermissionReplyAll</source>
        <translation>&amp;Allow reply to all</translation>
    </message>
    <message>
        <source>PermissionForward</source>
        <translation>Allow &amp;forward to others</translation>
    </message>
</context>
<context>
    <name>MessageEditorView</name>
    <message>
        <source>AttachmentNotOpenedWarning</source>
        <translation>The attached document '%1' could not be opened.</translation>
    </message>
    <message>
        <source>MessageDeletedChangesNotSaved</source>
        <translation>The message '%1' has been deleted: the changes you made to it cannot be saved. Cancel keeps the window open with your text, to copy, export or print it; Discard closes it and your changes are lost.</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>&amp;Attach</translation>
    </message>
    <message>
        <source>AttachDocument</source>
        <translation>&amp;Document...</translation>
    </message>
    <message>
        <source>VerifyDocumentKeys</source>
        <translation>&amp;Verify Document Keys...</translation>
    </message>
    <message>
        <source>AddresseeToolbar</source>
        <translation>Addresse Toolbar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>To</source>
        <translation>&amp;To...</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>&amp;Cc...</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>&amp;Bcc...</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>S&amp;ubject...</translation>
    </message>
    <message>
        <source>AddDocument</source>
        <translation>Add Document&lt;p&gt;&lt;small&gt;Attach document to message.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>RemoveDocument</source>
        <translation>Remove Document&lt;p&gt;&lt;small&gt;Remove document attachment.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>VerifyDocuments</source>
        <translation>Verify Documents&lt;p&gt;&lt;small&gt;Verify documents have document keys for message recipients.&lt;/small&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>EditMessageInputDialog</source>
        <translation>Edit Message Input Dialog</translation>
    </message>
    <message>
        <source>MessageSubject:</source>
        <translation>&amp;Message Subject:</translation>
    </message>
    <message>
        <source>MessageContainsExcessCharacters</source>
        <translation>Message contains excess characters.</translation>
    </message>
    <message>
        <source>DeleteMessageDialogTitle</source>
        <translation>Delete Message</translation>
    </message>
    <message>
        <source>DeleteMessageDialogText</source>
        <translation>Are you sure you want to delete this message?</translation>
    </message>
    <message>
        <source>DoYouWantToSaveChangesYouMadeTo</source>
        <translation>Do you want to save changes you made to</translation>
    </message>
    <message>
        <source>DeleteMessageWarning</source>
        <translation>This message is part of a message chain and cannot be deleted at this time.</translation>
    </message>
    <message>
        <source>CreateDocumentKeysForMessageUsersConfirmationWindowTitle</source>
        <translation>Create Document Keys</translation>
    </message>
    <message>
        <source>CreateDocumentKeysForMessageUsersConfirmation</source>
        <translation>One or more users to whom this message is addressed lack document keys for the attached document specified below.&lt;br&gt;&lt;br&gt;Do you want to create document keys for these users that will allow them to access the following attached document:</translation>
    </message>
    <message>
        <source>AllDocumentKeysVerifiedWindowTitle</source>
        <translation>Verify Document Keys</translation>
    </message>
    <message>
        <source>AllDocumentKeysVerified</source>
        <translation>All document keys have been verified.</translation>
    </message>
    <message>
        <source>MessageNotDeletedWarning</source>
        <translation>The message was not deleted.</translation>
    </message>
    <message>
        <source>MessageNotSavedWarning</source>
        <translation>The message was not saved.</translation>
    </message>
    <message>
        <source>RecipientsNotSavedWarning</source>
        <translation>Not every change of the recipients was saved; the lines show the recipients the message has.</translation>
    </message>
    <message>
        <source>DocumentsNotAttachedWarning</source>
        <translation>Not every document was attached; the list shows the documents the message has.</translation>
    </message>
    <message>
        <source>DocumentNotDetachedWarning</source>
        <translation>The document was not detached.</translation>
    </message>
    <message>
        <source>DocumentKeysNotVerifiedWarning</source>
        <translation>The recipients of the message could not be read, so their document keys were not verified.</translation>
    </message>
    <message>
        <source>DocumentKeysNotReadWarning</source>
        <translation>The document keys of these attached documents could not be read, so they were not verified:
%1</translation>
    </message>
    <message>
        <source>DocumentKeysNotCreatedWarning</source>
        <translation>These document keys were not created:
%1</translation>
    </message>
    <message>
        <source>MessageTextName</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>MessageChainName</source>
        <translation>Message chain</translation>
    </message>
    <message>
        <source>AttachedDocumentsName</source>
        <translation>Attached documents</translation>
    </message>
</context>
<context>
    <name>MessageReaderView</name>
    <message>
        <source>ExportToTextFile</source>
        <translation>&amp;Export to Text File...</translation>
    </message>
    <message>
        <source>ExportToPdfFile</source>
        <translation>Export to PDF &amp;File...</translation>
    </message>
    <message>
        <source>ReplyTo</source>
        <translation>&amp;Reply...</translation>
    </message>
    <message>
        <source>ReplyToAll</source>
        <translation>Reply to &amp;All...</translation>
    </message>
    <message>
        <source>ForwardTo</source>
        <translation>F&amp;orward...</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>&amp;Subject:</translation>
    </message>
    <message>
        <source>AddresseeToolbar</source>
        <translation>Addresse Toolbar</translation>
    </message>
    <message>
        <source>HandleSelectDocumentKeyFailureText</source>
        <translation>Access denied: %1</translation>
    </message>
    <message>
        <source>HandleSelectDocumentKeyFailureInformativeText</source>
        <translation>You do not have a document key for this document ('%1'). In order for you to have access to this document, the owner of '%1' must create a document key for you.</translation>
    </message>
    <message>
        <source>DocumentKeyNotReadWarning</source>
        <translation>Your key to the document '%1' could not be read. %2</translation>
    </message>
    <message>
        <source>MessageNotCreatedWarning</source>
        <translation>The answer was not created.</translation>
    </message>
    <message>
        <source>MessageName</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>AttachedDocumentsName</source>
        <translation>Attached documents</translation>
    </message>
</context>
<context>
    <name>MessageWindow</name>
    <message>
        <source>AttachmentNotAvailable</source>
        <translation>(no longer available)</translation>
    </message>
    <message>
        <source>NamedAttachmentNotAvailable</source>
        <translation>%1 (no longer available)</translation>
    </message>
    <message>
        <source>AttachmentNotAvailableWarning</source>
        <translation>The attached document is no longer available: it was deleted, or cannot be read.</translation>
    </message>
    <message>
        <source>NamedAttachmentNotAvailableWarning</source>
        <translation>The attached document '%1' is no longer available: it was deleted, or cannot be read.</translation>
    </message>
    <message>
        <source>PageNotRead</source>
        <translation>Part of the message's page could not be read from the server. %1</translation>
    </message>
    <message>
        <source>AttachmentsNotRead</source>
        <translation>The attached documents could not be read from the server. %1</translation>
    </message>
    <message>
        <source>RecipientsNotRead</source>
        <translation>The recipients of the message could not be read from the server. %1</translation>
    </message>
</context>
<context>
    <name>SidePaneListWidget</name>
    <message>
        <source>PaneName</source>
        <translation>Places</translation>
    </message>
</context>
<context>
    <name>MessageBrowserMainPaneTreeWidget</name>
    <message>
        <source>PaneName</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>RecipientNamesNotRead</source>
        <translation>(not read)</translation>
    </message>
    <message>
        <source>NoRecipientsName</source>
        <translation>No recipients</translation>
    </message>
    <message>
        <source>RecipientNamesNotReadToolTip</source>
        <translation>The recipients of this message could not be read from the server. %1</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>&amp;Apply</translation>
    </message>
</context>
<context>
    <name>QWizard</name>
    <message>
        <source>Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Commit</source>
        <translation>C&amp;ommit</translation>
    </message>
</context>
<context>
    <name>SessionDuration</name>
    <message>
        <source>LastHour</source>
        <translation>%1, less than an hour left</translation>
    </message>
</context>
</TS>
