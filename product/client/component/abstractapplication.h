#pragma once

#include <QApplication>

#include <exception>
#include <stdexcept>

// The client's application object. Its notify keeps an exception that escapes an event handler
// from ending the program: a std::length_error or any other std::exception is logged as one
// warning and the event counts as not handled. Exceptions of other types pass on.
class AbstractApplication : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractApplication)

public:
    AbstractApplication(int& argc, char** argv);
    ~AbstractApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs deliver() and returns its result; a standard exception it throws is logged as a
    // warning ("std::length_error: …" or "std::exception: …") and gives false.
    template <typename Deliver> static bool shielded(Deliver&& deliver);

private:
    static void warn(const char* kind, const char* what);
};

template <typename Deliver> bool AbstractApplication::shielded(Deliver&& deliver)
{
    try {
        return deliver();
    } catch (const std::length_error& error) {
        warn("std::length_error", error.what());
    } catch (const std::exception& error) {
        warn("std::exception", error.what());
    }
    return false;
}
