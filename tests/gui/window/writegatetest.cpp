// A control that writes is on only while the window may write, its condition holds and (for one
// a mode table offers) its mode offers it: whatever else turns it on, the gate turns it off again.

#include "gui/window/writegate.h"

#include <QAction>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

enum class Kind { Action, Widget, OfferedAction };

// One control under a gate, with what the gate reads kept here.
struct Gated
{
    QWidget window;
    QString whyNot;
    bool condition = true;
    WriteGate gate {&window, [this] { return whyNot; }};
    std::unique_ptr<QAction> action;
    QPushButton* button = nullptr;

    explicit Gated(Kind kind)
    {
        const WriteGate::Condition holds = [this] { return condition; };
        if (kind == Kind::Widget) {
            button = new QPushButton(&window);
            gate.add(button, holds);
        } else {
            action = std::make_unique<QAction>();
            if (kind == Kind::OfferedAction) {
                gate.addOffered(action.get(), holds);
                offer(true);
            } else {
                gate.add(action.get(), holds);
            }
        }
    }

    void offer(bool offered) { action->setProperty(WriteGate::OfferedProperty, offered); }
    bool isOn() const { return action ? action->isEnabled() : button->isEnabled(); }
    // What a focus change, a selection or a dialog's return does behind the gate's back.
    void setOn(bool on)
    {
        if (action)
            action->setEnabled(on);
        else
            button->setEnabled(on);
    }
};

std::string named(Kind kind)
{
    return kind == Kind::Action ? "action" : kind == Kind::Widget ? "widget" : "offered action";
}

} // namespace

TEST(WriteGate, AControlIsOnOnlyWhileEverythingItDependsOnAllowsIt)
{
    struct Refusal
    {
        const char* name;
        std::function<void(Gated&)> refuse;
        bool offeredOnly = false;
    };
    const Refusal refusals[] = {
        {"the window may not write",
            [](Gated& gated) { gated.whyNot = QStringLiteral("The record was deleted."); }},
        {"its condition does not hold", [](Gated& gated) { gated.condition = false; }},
        {"its mode does not offer it", [](Gated& gated) { gated.offer(false); }, true},
    };
    for (const Kind kind : {Kind::Action, Kind::Widget, Kind::OfferedAction}) {
        for (const Refusal& refusal : refusals) {
            if (refusal.offeredOnly && kind != Kind::OfferedAction)
                continue;
            SCOPED_TRACE(named(kind) + ": " + refusal.name);
            Gated gated(kind);
            EXPECT_TRUE(gated.isOn());
            refusal.refuse(gated);
            gated.gate.update();
            EXPECT_FALSE(gated.isOn());
            // Turned on behind the gate's back, it is off again at once.
            gated.setOn(true);
            EXPECT_FALSE(gated.isOn());
        }
    }
}

TEST(WriteGate, AControlTurnedOffElsewhereStaysOffUntilTheGateWorksTheStateOut)
{
    for (const Kind kind : {Kind::Action, Kind::Widget, Kind::OfferedAction}) {
        SCOPED_TRACE(named(kind));
        Gated gated(kind);
        // A pane that takes the focus turns it off: that is left to it.
        gated.setOn(false);
        EXPECT_FALSE(gated.isOn());
        gated.gate.update();
        EXPECT_TRUE(gated.isOn());
    }
}
