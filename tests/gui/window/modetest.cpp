// The mode table: parent chains, transitions, the values applied on entering and leaving, and
// every warning with its exact text.

#include "gui/window/mode.h"

#include "support/logcapture.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using talvessa::test::LogCapture;

namespace {

// An object whose property writes are logged next to the table's signals, so one trace shows
// the order of everything a mode change does.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString level READ level WRITE setLevel)
    Q_PROPERTY(QString colour READ colour WRITE setColour)

public:
    Probe(const QString& name, QStringList* trace)
        : m_name(name)
        , m_trace(trace)
    { }

    QString level() const { return m_level; }
    // A write is logged even when the value stays the same, so the trace shows writes and not
    // changes. Setting the property "level" by name ends up here through its WRITE entry.
    void setLevel(const QString& value)
    {
        m_level = value;
        *m_trace << QStringLiteral("%1.level=%2").arg(m_name, value);
    }
    QString colour() const { return m_colour; }
    void setColour(const QString& value)
    {
        m_colour = value;
        *m_trace << QStringLiteral("%1.colour=%2").arg(m_name, value);
    }

private:
    QString m_name;
    QStringList* m_trace;
    QString m_level;
    QString m_colour;
};

// A table with the modes R; P and Q below R; A below P; B below Q, and C alone. Each mode sets
// the probe's level to "+name" when entered and "-name" when left.
class ModeTable : public ::testing::Test
{
public:
    // The signal handlers and the probe append to one list, so the traces compare the order across
    // both. The modes are numbered as they are added: R 0, P 1, Q 2, A 3, B 4, C 5.
    ModeTable()
        : probe(QStringLiteral("probe"), &trace)
    {
        // The current mode is logged beside the signal's own, to show when it switches: from A to
        // B the leave lines say "current A" and the enter lines "current B", so it changes between
        // the last leave and the first enter.
        QObject::connect(&mode, &Mode::enterMode, &mode, [this](int m) {
            trace << QStringLiteral("enter %1 (current %2)")
                         .arg(QString::fromStdString(mode.getModeName(m)),
                             QString::fromStdString(mode.getModeName(mode.getMode())));
        });
        QObject::connect(&mode, &Mode::leaveMode, &mode, [this](int m) {
            trace << QStringLiteral("leave %1 (current %2)")
                         .arg(QString::fromStdString(mode.getModeName(m)),
                             QString::fromStdString(mode.getModeName(mode.getMode())));
        });
        // A parent is added before its children, because they need its number; an unregistered
        // parent would be taken as none, without a warning.
        R = add(-1, "R");
        P = add(R, "P");
        Q = add(R, "Q");
        A = add(P, "A");
        B = add(Q, "B");
        C = add(-1, "C");
    }

    // Both values are for the same property of the same object, which is allowed because the
    // condition differs. A value is written before its signal: "+P" comes just ahead of "enter P"
    // in the traces.
    int add(int parent, const char* name)
    {
        const int m = mode.registerMode(parent, name);
        mode.registerProp(m, Mode::Entering, &probe, "level", QStringLiteral("+%1").arg(name));
        mode.registerProp(m, Mode::Leaving, &probe, "level", QStringLiteral("-%1").arg(name));
        return m;
    }

    QStringList trace;
    Mode mode;
    Probe probe;
    int R = -1, P = -1, Q = -1, A = -1, B = -1, C = -1;
};

struct ChangeCase
{
    const char* name;
    // May be null; the table then has no current mode when the change runs.
    std::function<void(ModeTable&)> before; // run before the trace is cleared
    std::function<void(ModeTable&)> change;
    QStringList trace;
    QStringList warnings;
    const char* finalMode;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses WithParamInterface and not TestWithParam, which itself derives from ::testing::Test and
// would give the class that base twice.
class ModeChange : public ModeTable, public ::testing::WithParamInterface<ChangeCase>
{
};

// The table is built before a fixture exists, so the cases reach the mode numbers through the
// ModeTable they are handed. A change walks both chains in full, even where they meet: A to B
// leaves A, P and R, then enters R, Q and B.
const ChangeCase changeCases[] = {
    {"FirstSetModeEntersTheChainFromItsRoot", nullptr, [](ModeTable& t) { t.mode.setMode(t.A); },
        {"probe.level=+R", "enter R (current A)", "probe.level=+P", "enter P (current A)", "probe.level=+A",
            "enter A (current A)"},
        {}, "A"},
    {"ChangeLeavesUpwardsThenEntersDownwards", [](ModeTable& t) { t.mode.setMode(t.A); },
        [](ModeTable& t) { t.mode.setMode(t.B); },
        {"probe.level=-A", "leave A (current A)", "probe.level=-P", "leave P (current A)", "probe.level=-R",
            "leave R (current A)", "probe.level=+R", "enter R (current B)", "probe.level=+Q",
            "enter Q (current B)", "probe.level=+B", "enter B (current B)"},
        {}, "B"},
    {"SettingTheCurrentModeLeavesAndEntersItAgain", [](ModeTable& t) { t.mode.setMode(t.P); },
        [](ModeTable& t) { t.mode.setMode(t.P); },
        {"probe.level=-P", "leave P (current P)", "probe.level=-R", "leave R (current P)", "probe.level=+R",
            "enter R (current P)", "probe.level=+P", "enter P (current P)"},
        {}, "P"},
    {"UnregisteredModeWarnsAndChangesNothing", [](ModeTable& t) { t.mode.setMode(t.C); },
        [](ModeTable& t) { t.mode.setMode(17); }, {}, {"Mode::setMode: unregistered mode 17!"}, "C"},
    {"TransitionLimitsTheTargets",
        [](ModeTable& t) {
            t.mode.registerTran(t.C, t.A);
            t.mode.setMode(t.C);
        },
        [](ModeTable& t) {
            // C has a transition to A alone, so B and C itself are refused, each with a warning,
            // no trace line and C still current. The third call is allowed, and the trace begins
            // with leaving C.
            t.mode.setMode(t.B);
            t.mode.setMode(t.C);
            t.mode.setMode(t.A);
        },
        {"probe.level=-C", "leave C (current C)", "probe.level=+R", "enter R (current A)", "probe.level=+P",
            "enter P (current A)", "probe.level=+A", "enter A (current A)"},
        {"Mode::setMode: invalid transition from mode C to mode B!",
            "Mode::setMode: invalid transition from mode C to mode C!"},
        "A"},
    {"TransitionToItselfAllowsStaying",
        [](ModeTable& t) {
            t.mode.registerTran(t.C, t.C);
            t.mode.setMode(t.C);
        },
        [](ModeTable& t) {
            // Staying is allowed because C to C is registered, and it still leaves and enters C. R
            // is refused, since that one transition limits C to itself.
            t.mode.setMode(t.C);
            t.mode.setMode(t.R);
        },
        {"probe.level=-C", "leave C (current C)", "probe.level=+C", "enter C (current C)"},
        {"Mode::setMode: invalid transition from mode C to mode R!"}, "C"},
    {"ModesWithoutTransitionsGoAnywhere", [](ModeTable& t) { t.mode.registerTran(t.C, t.A); },
        [](ModeTable& t) {
            // C is the one mode with a transition here. R has none, so the move from R to B is
            // free.
            t.mode.setMode(t.R);
            t.mode.setMode(t.B);
        },
        {"probe.level=+R", "enter R (current R)", "probe.level=-R", "leave R (current R)", "probe.level=+R",
            "enter R (current B)", "probe.level=+Q", "enter Q (current B)", "probe.level=+B",
            "enter B (current B)"},
        {}, "B"},
};

TEST_P(ModeChange, TraceAndWarnings)
{
    const ChangeCase& c = GetParam();
    if (c.before)
        c.before(*this);
    // The preparation has already written to the trace. Clearing it, and starting the capture
    // here, leaves just the change to be compared.
    trace.clear();
    LogCapture capture;
    c.change(*this);
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(capture.qtTexts(QtWarningMsg), c.warnings);
    EXPECT_EQ(mode.getModeName(mode.getMode()), c.finalMode);
}

INSTANTIATE_TEST_SUITE_P(Mode, ModeChange, ::testing::ValuesIn(changeCases),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(Mode, StartsWithoutAModeAndNumbersFromZero)
{
    Mode mode;
    EXPECT_EQ(mode.getMode(), -1);
    EXPECT_EQ(mode.registerMode(-1, "first"), 0);
    EXPECT_EQ(mode.registerMode("second", -1), 1);
    EXPECT_EQ(mode.registerMode(0, "third"), 2);
    EXPECT_EQ(mode.getModeName(1), "second");
}

TEST(Mode, EmptyNameIsTheNumber)
{
    Mode mode;
    for (int i = 0; i < 4; ++i)
        mode.registerMode(-1, "");
    EXPECT_EQ(mode.getModeName(3), "3");
}

TEST(Mode, SelfParentIsRefusedButUsesUpItsNumber)
{
    Mode mode;
    LogCapture capture;
    // The table is empty, so the next number is 0 and a parent of 0 is the mode itself. The call
    // returns 0 but registers nothing: the next mode gets 1, and setMode(0) warns and leaves the
    // current mode at -1.
    EXPECT_EQ(mode.registerMode(0, "self"), 0);
    EXPECT_EQ(mode.registerMode("next", -1), 1);
    mode.setMode(0);
    EXPECT_EQ(mode.getMode(), -1);
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        (QStringList {"Mode::registerMode: a mode cannot have itself as a parent!",
            "Mode::setMode: unregistered mode 0!"}));
}

TEST(Mode, UnregisteredParentMeansNoParentAndNoWarning)
{
    QStringList trace;
    Mode mode;
    QObject::connect(&mode, &Mode::enterMode, &mode, [&trace](int m) { trace << QString::number(m); });
    LogCapture capture;
    mode.registerMode(-1, "root");
    // With 42 unregistered, the mode becomes a root of its own. The trace holds just its own
    // number, 1; the mode "root", number 0, is not entered.
    const int orphan = mode.registerMode(42, "orphan");
    mode.setMode(orphan);
    EXPECT_EQ(trace, QStringList {"1"});
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
}

TEST(Mode, UnregisteredNameWarnsAndIsEmpty)
{
    Mode mode;
    LogCapture capture;
    EXPECT_EQ(mode.getModeName(5), "");
    // getMode() gives -1 before the first setMode(), so asking for the name of the current mode of
    // a fresh table warns as well.
    EXPECT_EQ(mode.getModeName(-1), "");
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        (QStringList {
            "Mode::getModeName: unregistered mode 5!", "Mode::getModeName: unregistered mode -1!"}));
}

struct RefusedProp
{
    const char* name;
    std::function<void(Mode&, int mode, QObject* object)> call;
    const char* warning;
};

void PrintTo(const RefusedProp& c, std::ostream* os)
{
    *os << c.name;
}

class ModeRefusedProp : public ::testing::TestWithParam<RefusedProp>
{
};

const RefusedProp refusedProps[] = {
    {"UnregisteredMode",
        [](Mode& m, int, QObject* o) {
            m.registerProp(9, Mode::Entering, o, "objectName", QStringLiteral("x"));
        },
        "Mode::registerProp: unregistered mode 9!"},
    {"NullObject",
        [](Mode& m, int mode, QObject*) {
            m.registerProp(mode, Mode::Entering, nullptr, "objectName", QStringLiteral("x"));
        },
        "Mode::registerProp: null object!"},
    {"EmptyName",
        [](Mode& m, int mode, QObject* o) {
            m.registerProp(mode, Mode::Entering, o, "", QStringLiteral("x"));
        },
        "Mode::registerProp: empty name!"},
    {"InvalidValue",
        [](Mode& m, int mode, QObject* o) {
            m.registerProp(mode, Mode::Entering, o, "objectName", QVariant());
        },
        "Mode::registerProp: invalid value!"},
    {"DynamicPropertyNotYetSet",
        [](Mode& m, int mode, QObject* o) { m.registerProp(mode, Mode::Entering, o, "notThere", true); },
        "Mode::registerProp: invalid property!"},
    {"SecondValueForEntering",
        [](Mode& m, int mode, QObject* o) {
            // The first value is accepted; the second has the same mode, condition, object and
            // property and is refused. The "edit" in the warning is the mode the test registers.
            m.registerProp(mode, Mode::Entering, o, "objectName", QStringLiteral("first"));
            m.registerProp(mode, Mode::Entering, o, "objectName", QStringLiteral("second"));
        },
        "Property value for entering mode edit is already registered!"},
    {"SecondValueForLeaving",
        [](Mode& m, int mode, QObject* o) {
            m.registerProp(mode, Mode::Leaving, o, "objectName", QStringLiteral("first"));
            m.registerProp(mode, Mode::Leaving, o, "objectName", QStringLiteral("second"));
        },
        "Property value for leaving mode edit is already registered!"},
    {"SecondValueWithin",
        [](Mode& m, int mode, QObject* o) {
            m.registerProp(mode, Mode::Within, o, "objectName", QStringLiteral("first"));
            m.registerProp(mode, Mode::Within, o, "objectName", QStringLiteral("second"));
        },
        "Property value for mode edit is already registered!"},
};

TEST_P(ModeRefusedProp, WarnsAndKeepsWhatWasThere)
{
    Mode mode;
    QObject object;
    object.setObjectName(QStringLiteral("before"));
    const int edit = mode.registerMode(-1, "edit");
    LogCapture capture;
    GetParam().call(mode, edit, &object);
    EXPECT_EQ(capture.qtTexts(QtWarningMsg), QStringList {GetParam().warning});
    // The refused value must not be held under any condition: a read finds either nothing or the
    // "first" of the cases that register twice.
    for (auto condition : {Mode::Entering, Mode::Leaving, Mode::Within}) {
        const QVariant held = mode.getModeProp(edit, condition, &object, "objectName");
        EXPECT_TRUE(!held.isValid() || held.toString() == "first") << held.toString().toStdString();
    }
    // The first call enters the mode, the second leaves and enters it again, so values for both
    // conditions have been applied. In SecondValueForLeaving the name stays "before" after the
    // first call and is "first" after the second.
    mode.setMode(edit);
    mode.setMode(edit);
    EXPECT_TRUE(object.objectName() == "before" || object.objectName() == "first");
}

INSTANTIATE_TEST_SUITE_P(Mode, ModeRefusedProp, ::testing::ValuesIn(refusedProps),
    [](const ::testing::TestParamInfo<RefusedProp>& info) { return info.param.name; });

TEST(Mode, DynamicPropertyAlreadySetIsAccepted)
{
    Mode mode;
    QObject object;
    // Creates the dynamic property. It has to exist when registerProp() is called; "notThere" in
    // the refused cases is the same call without this step.
    object.setProperty("flag", false);
    const int m = mode.registerMode(-1, "m");
    LogCapture capture;
    mode.registerProp(m, Mode::Entering, &object, "flag", true);
    mode.setMode(m);
    EXPECT_TRUE(object.property("flag").toBool());
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
}

TEST(Mode, OnePropertyOncePerModeAndCondition)
{
    QStringList trace;
    Probe probe(QStringLiteral("p"), &trace);
    Mode mode;
    const int m = mode.registerMode(-1, "m");
    const int other = mode.registerMode(-1, "other");
    LogCapture capture;
    // Four values for one property of one object pass without a warning, as each differs in mode
    // or condition. Entering m writes "in", moving on writes "out" and then "other", and "within"
    // is not written.
    mode.registerProp(m, Mode::Entering, &probe, "level", QStringLiteral("in"));
    mode.registerProp(m, Mode::Leaving, &probe, "level", QStringLiteral("out"));
    mode.registerProp(m, Mode::Within, &probe, "level", QStringLiteral("within"));
    mode.registerProp(other, Mode::Entering, &probe, "level", QStringLiteral("other"));
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
    mode.setMode(m);
    mode.setMode(other);
    EXPECT_EQ(trace, (QStringList {"p.level=in", "p.level=out", "p.level=other"}));
}

TEST(Mode, ValuesOfOneKeyApplyNewestFirst)
{
    QStringList trace;
    Probe probe(QStringLiteral("p"), &trace);
    Mode mode;
    const int m = mode.registerMode(-1, "m");
    // Both values share mode and condition and are applied in reverse order of registration. Where
    // one property depends on another, the one to be written first has to be registered last.
    mode.registerProp(m, Mode::Entering, &probe, "level", QStringLiteral("older"));
    mode.registerProp(m, Mode::Entering, &probe, "colour", QStringLiteral("newer"));
    mode.setMode(m);
    EXPECT_EQ(trace, (QStringList {"p.colour=newer", "p.level=older"}));
}

TEST(Mode, WithinValuesAreOnlyReadBack)
{
    QStringList trace;
    Probe probe(QStringLiteral("p"), &trace);
    Mode mode;
    const int m = mode.registerMode(-1, "m");
    mode.registerProp(m, Mode::Within, &probe, "level", QStringLiteral("inside"));
    // Enters the mode, then leaves and enters it again, so a write on either occasion would show
    // in the trace.
    mode.setMode(m);
    mode.setMode(m);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(mode.getModeProp(m, Mode::Within, &probe, "level").toString(), "inside");
}

TEST(Mode, ReadBackInheritsAlongTheParentChain)
{
    QStringList trace;
    Probe probe(QStringLiteral("p"), &trace);
    QObject other;
    Mode mode;
    const int root = mode.registerMode(-1, "root");
    const int middle = mode.registerMode(root, "middle");
    const int leaf = mode.registerMode(middle, "leaf");
    mode.registerProp(root, Mode::Entering, &probe, "level", QStringLiteral("root"));
    mode.registerProp(middle, Mode::Entering, &probe, "colour", QStringLiteral("middle"));

    LogCapture capture;
    struct Read
    {
        int mode;
        Mode::Condition condition;
        const QObject* object;
        const char* name;
        QVariant expected;
    };
    // A read starts at the given mode and climbs: from leaf, "colour" is found one step up in
    // middle and "level" two steps up in root. It does not go down, so root has no "colour", and
    // it keeps to the condition asked for.
    const Read reads[] = {
        {leaf, Mode::Entering, &probe, "level", QStringLiteral("root")},
        {leaf, Mode::Entering, &probe, "colour", QStringLiteral("middle")},
        {root, Mode::Entering, &probe, "colour", QVariant()},
        {leaf, Mode::Leaving, &probe, "level", QVariant()},
        {leaf, Mode::Entering, &other, "objectName", QVariant()},
        {leaf, Mode::Entering, nullptr, "level", QVariant()},
        {leaf, Mode::Entering, &probe, "", QVariant()},
        {leaf, Mode::Entering, &probe, "missing", QVariant()},
        {99, Mode::Entering, &probe, "level", QVariant()},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(testing::Message() << read.mode << "/" << read.condition << "/" << read.name);
        EXPECT_EQ(mode.getModeProp(read.mode, read.condition, read.object, read.name), read.expected);
    }
    // A read that finds nothing, even for the unregistered mode 99 or a null object, gives an
    // invalid QVariant in silence, unlike getModeName() and registerProp(), which warn.
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
}

TEST(Mode, TransitionRegistrationWarnings)
{
    Mode mode;
    const int a = mode.registerMode(-1, "alpha");
    const int b = mode.registerMode(-1, "beta");
    LogCapture capture;
    // Three of the five calls warn: the unknown source 7, the unknown target 8 and the repeated
    // alpha to beta. The first alpha to beta and alpha to itself are accepted.
    mode.registerTran(7, a);
    mode.registerTran(a, 8);
    mode.registerTran(a, b);
    mode.registerTran(a, b);
    mode.registerTran(a, a);
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        (QStringList {"Mode::registerTran: mode set does not contain source mode!",
            "Mode::registerTran: mode set does not contain target mode!",
            "Mode::registerTran: transition from mode alpha to mode beta is already registered!"}));
}

TEST(Mode, RegisteredValueTypeIsNotComparedAndRefusedConversionIsIgnored)
{
    Mode mode;
    QObject object;
    const int m = mode.registerMode(-1, "m");
    LogCapture capture;
    // objectName is a QString; a QObject pointer cannot become one.
    mode.registerProp(m, Mode::Entering, &object, "objectName", QVariant::fromValue(&object));
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
    mode.setMode(m);
    // The refused write does not stop the change: the mode still becomes current, and the object's
    // name is left as it was.
    EXPECT_EQ(mode.getMode(), m);
    EXPECT_EQ(object.objectName(), "");
}

TEST(Mode, HandlerMayChangeTheModeAgain)
{
    QStringList trace;
    Mode mode;
    const int first = mode.registerMode(-1, "first");
    const int second = mode.registerMode(-1, "second");
    // The handler calls setMode() while the outer call is still delivering its signal, so the
    // trace reads enter 0, then leave 0 and enter 1 from the nested call. The check on m ends the
    // recursion, and the outer call must not bring back first when it resumes.
    QObject::connect(&mode, &Mode::enterMode, &mode, [&](int m) {
        trace << QStringLiteral("enter %1").arg(m);
        if (m == first)
            mode.setMode(second);
    });
    QObject::connect(
        &mode, &Mode::leaveMode, &mode, [&](int m) { trace << QStringLiteral("leave %1").arg(m); });
    mode.setMode(first);
    EXPECT_EQ(trace, (QStringList {"enter 0", "leave 0", "enter 1"}));
    EXPECT_EQ(mode.getMode(), second);
}

TEST(Mode, DestroyedObjectIsSkipped)
{
    Mode mode;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    const int m = mode.registerMode(-1, "m");
    // Both values share mode and condition, so setMode() meets the destroyed object and the living
    // one in the same change; it has to pass over the first without touching it and still write
    // the second.
    mode.registerProp(m, Mode::Entering, gone.get(), "objectName", QStringLiteral("late"));
    mode.registerProp(m, Mode::Entering, &kept, "objectName", QStringLiteral("kept"));
    gone.reset();
    mode.setMode(m);
    EXPECT_EQ(kept.objectName(), "kept");
}

} // namespace

#include "modetest.moc"
