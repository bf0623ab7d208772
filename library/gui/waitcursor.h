#pragma once

namespace utils {

// A scoped busy cursor around work the user waits for on the GUI thread (a long listing put into
// its rows). Built with true it pushes
// the busy cursor as the application's override cursor and pops it once, at restore() or at
// destruction, whichever comes first. Override cursors nest, so nested objects each pop their
// own. Built with false it pops one override cursor at once and owes nothing more.
class WaitCursor
{
public:
    explicit WaitCursor(bool wait);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore();

private:
    bool m_restored;
};

} // namespace utils
