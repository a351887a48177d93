/*
 * Sets values on shared int, float, bool and vector variables and checks both the stored result
 * and the events raised on the way. Raises are counted through real listeners: Counted builds an
 * object whose listener calls a RaiseCounter, so the counts also cover the event dispatch. Tests
 * prepare state by writing fields such as currentValue directly, which raises nothing, and then
 * call the setters under test. Tables of cases use a new variable for each row, so no value or
 * count carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "game/flow/BoolVariable.h"
#include "game/flow/FloatReference.h"
#include "game/flow/FloatVariable.h"
#include "game/flow/IntReference.h"
#include "game/flow/IntVariable.h"
#include "game/flow/Vector2Variable.h"
#include "game/flow/Vector3ListVariable.h"
#include "game/flow/Vector3Variable.h"

namespace {

using GameEvents::GameEvent;
using SOVariables::BoolVariable;
using SOVariables::FloatVariable;
using SOVariables::FloatVariableFormattingOptions;
using SOVariables::IntVariable;
using SOVariables::VariableStartValueType;

// Counts raises of an event through a real listener.
class RaiseCounter : public engine::Component {
    SKYSTILT_OBJECT(RaiseCounter)
public:
    void Count() { ++count; }
    int count = 0;
    static void Reflect(engine::Reflector<RaiseCounter>& r) {
        r.Base<engine::Component>();
        // This name has to match the string passed to AddCall in Counted, which names the method
        // by text rather than by pointer.
        r.Method("Count", &RaiseCounter::Count);
    }
};

SKYSTILT_REGISTER_TYPE(RaiseCounter)

class SharedVariableTest : public engine::test::EngineFixture {
protected:
    // An event whose raises are counted by the returned counter.
    RaiseCounter* Counted(GameEvent& e) {
        // The object stays inactive until the pair is added, so the listener comes up with its
        // event already set.
        engine::GameObject* go = engine::GameObject::Create("counter", nullptr, false);
        auto* counter = go->AddComponent<RaiseCounter>();
        auto* listener = go->AddComponent<GameEvents::GameEventListener>();
        GameEvents::EventResponsePair pair;
        pair.event = &e;
        pair.response.AddCall(counter, "Count");
        listener->eventResponsePairs.push_back(pair);
        go->SetActive(true);
        // The counter belongs to its game object; callers only read it and must not delete it.
        return counter;
    }
};

TEST_F(SharedVariableTest, IntValueIsClampedOnlyWhenBoundsAreSetAndAlwaysRaises) {
    struct Case {
        int min, max, set, expected;
    };
    // Bounds of 0 and 0 mean unbounded, so 15 stays 15. One non-zero bound switches both on: with
    // -5..0, setting -9 gives -5. Equal non-zero bounds pin the value, so 3..3 turns 1 into 3.
    const std::vector<Case> cases = {
        {0, 0, 15, 15}, {0, 0, -7, -7}, {0, 10, 15, 10}, {0, 10, -3, 0}, {0, 10, 4, 4}, {-5, 0, -9, -5}, {3, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " set " + std::to_string(c.set));
        IntVariable v;
        GameEvent changed;
        v.eventToRaiseOnCurrentValueChange = &changed;
        RaiseCounter* counter = Counted(changed);
        v.minValue = c.min;
        v.maxValue = c.max;
        v.SetValue(c.set);
        EXPECT_EQ(v.Value(), c.expected);
        v.SetValue(c.set);  // unchanged value still raises
        // Both sets store the same result, so a count of 2 shows that the raise does not depend on
        // a change.
        EXPECT_EQ(counter->count, 2);
    }
}

TEST_F(SharedVariableTest, FloatValueClampsLikeTheInt) {
    FloatVariable v;
    v.SetValue(-12.5f);
    EXPECT_FLOAT_EQ(v.Value(), -12.5f);
    // Setting only the maximum switches clamping on with the minimum still at 0, so 3.5 is cut to
    // 2.
    v.maxValue = 2.0f;
    v.SetValue(3.5f);
    EXPECT_FLOAT_EQ(v.Value(), 2.0f);
    EXPECT_TRUE(v.IsMaxValue());
    v.Add(-0.5f);
    EXPECT_FLOAT_EQ(v.Value(), 1.5f);
    // Exact comparison works here because 1.5 and 2 have exact binary representations.
    EXPECT_EQ(v.GetCurrentAndMax(), (std::pair<float, float>{1.5f, 2.0f}));
}

TEST_F(SharedVariableTest, BoundsRaiseTheirOwnEventsAndDoNotReclamp) {
    IntVariable v;
    GameEvent changed, minChanged, maxChanged;
    v.eventToRaiseOnCurrentValueChange = &changed;
    v.eventToRaiseOnMinValueChange = &minChanged;
    v.eventToRaiseOnMaxValueChange = &maxChanged;
    RaiseCounter* current = Counted(changed);
    RaiseCounter* lower = Counted(minChanged);
    RaiseCounter* upper = Counted(maxChanged);

    // Both bounds are still 0 here, so 8 is stored as given.
    v.SetValue(8);
    v.SetMaxValue(5);
    EXPECT_EQ(v.Value(), 8);
    // 8 lies above the new maximum of 5 yet is not reported as the maximum: the check is for
    // equality with the bound, not for reaching or passing it.
    EXPECT_FALSE(v.IsMaxValue());
    v.SetMinValue(1);
    EXPECT_EQ(v.MinValue(), 1);
    EXPECT_EQ(v.MaxValue(), 5);
    // Still 1, from SetValue(8) alone: moving a bound raises that bound's event and leaves the
    // current-value event quiet.
    EXPECT_EQ(current->count, 1);
    EXPECT_EQ(lower->count, 1);
    EXPECT_EQ(upper->count, 1);

    IntVariable other;
    other.currentValue = 2;
    v.Add(other);
    EXPECT_EQ(v.Value(), 5);  // 8 + 2 clamped
    EXPECT_TRUE(v.IsMaxValue());
    v.Set(other);
    EXPECT_EQ(v.Value(), 2);
    v.Add(2);
    EXPECT_EQ(v.Value(), 4);
    // The four raises are SetValue(8), Add(other), Set(other) and Add(2).
    EXPECT_EQ(current->count, 4);
}

TEST_F(SharedVariableTest, StartValueIsAppliedOnEnableWithoutEvents) {
    struct Case {
        VariableStartValueType type;
        int expected;
    };
    // Each start type leads to a different number, so picking the wrong source shows up.
    // EditorValue keeps the 7 already stored in currentValue.
    const std::vector<Case> cases = {{VariableStartValueType::Default, 0},
                                     {VariableStartValueType::Min, -2},
                                     {VariableStartValueType::Max, 9},
                                     {VariableStartValueType::Custom, 4},
                                     {VariableStartValueType::EditorValue, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        IntVariable v;
        FloatVariable f;
        GameEvent changed;
        v.eventToRaiseOnCurrentValueChange = &changed;
        RaiseCounter* counter = Counted(changed);
        v.minValue = -2;
        v.maxValue = 9;
        v.customStartValue = 4;
        v.currentValue = 7;
        v.variableStartValueType = c.type;
        v.OnEnable();
        EXPECT_EQ(v.Value(), c.expected);
        // The start value is written without going through the raising path that SetValue uses.
        EXPECT_EQ(counter->count, 0);

        f.minValue = -2.0f;
        f.maxValue = 9.0f;
        f.customStartValue = 4.0f;
        f.currentValue = 7.0f;
        f.variableStartValueType = c.type;
        f.OnEnable();
        // The float variable shares the int table, which works because the expected values are
        // whole numbers.
        EXPECT_FLOAT_EQ(f.Value(), static_cast<float>(c.expected));
    }
}

TEST_F(SharedVariableTest, FloatTextUsesTheOptionsDecimals) {
    struct Case {
        float value;
        FloatVariableFormattingOptions options;
        const char* expected;
    };
    // Halves round away from zero: 2.5 becomes 3 and -0.25 becomes -0.3. Both are exact in binary
    // and therefore true ties, which the usual printf rounding to even would turn into 2 and -0.2.
    const std::vector<Case> cases = {
        {12.345f, FloatVariableFormattingOptions::WholePath, "12"},
        {12.345f, FloatVariableFormattingOptions::OneDecimal, "12.3"},
        {12.345f, FloatVariableFormattingOptions::TwoDecimals, "12.35"},
        {2.5f, FloatVariableFormattingOptions::WholePath, "3"},
        {-0.25f, FloatVariableFormattingOptions::OneDecimal, "-0.3"},
        {3.0f, FloatVariableFormattingOptions::TwoDecimals, "3.00"},
        {3.0f, static_cast<FloatVariableFormattingOptions>(7), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FloatVariable v;
        // One value goes into all three fields, so a single expected text checks the three
        // formatters.
        v.currentValue = c.value;
        v.minValue = c.value;
        v.maxValue = c.value;
        EXPECT_EQ(v.CurrentToString(c.options), c.expected);
        EXPECT_EQ(v.MinToString(c.options), c.expected);
        EXPECT_EQ(v.MaxToString(c.options), c.expected);
    }
}

TEST_F(SharedVariableTest, BoolRaisesByNewValueUnlessUnchangedAndAsked) {
    // The same steps run in both modes; only the sets that leave the value unchanged should count
    // differently.
    for (bool onlyWhenDifferent : {false, true}) {
        SCOPED_TRACE(onlyWhenDifferent);
        BoolVariable v;
        GameEvent whenTrue, whenFalse;
        v.eventWhenTrue = &whenTrue;
        v.eventWhenFalse = &whenFalse;
        v.onlyRaiseWhenNewValueIsDifferent = onlyWhenDifferent;
        RaiseCounter* trues = Counted(whenTrue);
        RaiseCounter* falses = Counted(whenFalse);

        v.SetValue(false);  // same as the stored value
        EXPECT_EQ(falses->count, onlyWhenDifferent ? 0 : 1);
        // False becomes true, a real change, so the event is raised in both modes.
        v.Toggle();
        EXPECT_TRUE(v.Value());
        EXPECT_EQ(trues->count, 1);
        BoolVariable other;
        other.currentValue = true;
        v.Set(other);
        // Copying true onto true is no change: the count stays at 1 when only differences raise,
        // and reaches 2 otherwise.
        EXPECT_EQ(trues->count, onlyWhenDifferent ? 1 : 2);

        v.trueOnStart = false;
        v.OnEnable();
        EXPECT_FALSE(v.Value());
        // Unlike the int variable, a bool raises when its start value is applied. Here true
        // becomes false, so both modes gain one raise over the earlier count.
        EXPECT_EQ(falses->count, onlyWhenDifferent ? 1 : 2);
    }
}

TEST_F(SharedVariableTest, ReferencesReadAConstantOrTheVariable) {
    SOVariables::IntReference constant(5);
    EXPECT_TRUE(constant.useConstant);
    EXPECT_EQ(static_cast<int>(constant), 5);

    IntVariable v;
    v.currentValue = 11;
    // A default reference looks at its variable rather than a constant, and reads 0 while that
    // pointer is null.
    SOVariables::IntReference shared;
    EXPECT_EQ(shared.Value(), 0);  // no variable
    shared.variable = &v;
    int read = shared;
    EXPECT_EQ(read, 11);

    FloatVariable f;
    f.currentValue = 0.75f;
    SOVariables::FloatReference floatShared;
    floatShared.variable = &f;
    EXPECT_FLOAT_EQ(static_cast<float>(floatShared), 0.75f);
    EXPECT_FLOAT_EQ(SOVariables::FloatReference(2.5f).Value(), 2.5f);

    SOVariables::IntReference read2;
    // The useConstant key matters: without it the reference would keep looking for a variable and
    // ignore constantValue.
    engine::RecordJson::Read(engine::Json::parse(R"({"useConstant": true, "constantValue": 3})"), read2);
    EXPECT_EQ(read2.Value(), 3);
}

TEST_F(SharedVariableTest, VectorVariablesRaiseOnEverySet) {
    GameEvent e;
    RaiseCounter* counter = Counted(e);
    Pellmark::Vector2Variable v2;
    Pellmark::Vector3Variable v3;
    Pellmark::Vector3ListVariable list;
    v2.eventToRaise = &e;
    v3.eventToRaise = &e;
    list.eventToRaise = &e;
    EXPECT_EQ(list.ItemCount(), 0);

    v2.SetValue({1, 2});
    v2.SetValue({1, 2});
    v3.SetValue({1, 2, 3});
    list.SetValue({{0, 0, 0}, {1, 1, 1}});
    // One event serves all three variables: two raises from v2, although its second value is the
    // same, plus one each from v3 and the list.
    EXPECT_EQ(counter->count, 4);
    EXPECT_EQ(v2.Value(), engine::Vector2(1, 2));
    EXPECT_EQ(v3.Value(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(list.ItemCount(), 2);
}

}  // namespace
