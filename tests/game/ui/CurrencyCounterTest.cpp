/*
 * Checks the label that shows a gem count: how the number is shortened, when the text is refreshed
 * and when the label hides. One helper builds a counter on a bare object. The tests then write the
 * count into the save data and fire the gem event by hand, so no screen or run is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/FlowTestSupport.h"
#include "game/ui/CurrencyCounter.h"

namespace {

class CurrencyCounterTest : public flow_test::FlowFixture {
protected:
    CurrencyCounter* MakeCounter(CounterType type, float autoHideAfter = 0.0f) {
        // Created inactive so that type, text and the hide delay are set before the counter is
        // enabled. It fills its label at that moment.
        engine::GameObject* go = engine::GameObject::Create("Gems", nullptr, false);
        label = go->AddComponent<engine::Text>();
        CurrencyCounter* counter = go->AddComponent<CurrencyCounter>();
        counter->type = type;
        counter->text = label;
        counter->autoHideAfter = autoHideAfter;
        go->SetActive(true);
        return counter;
    }
    engine::Text* label = nullptr;
};

TEST_F(CurrencyCounterTest, ShowsTheCoinAndACompactNumber) {
    struct Case {
        int count;
        const char* number;
    };
    // One decimal up to five digits: 1500 gives 1.5K, and 99999 is 99.999 thousand, which rounds
    // up to 100.0K. 123456 shows no decimals.
    const Case cases[] = {{0, "0"},          {999, "999"},     {1000, "1.0K"},   {1500, "1.5K"},
                          {99999, "100.0K"}, {123456, "123K"}, {2500000, "2.5M"}};
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyCounter::Format(c.count), std::string("<sprite=\"Coin\" index=0> ") + c.number) << c.count;
}

TEST_F(CurrencyCounterTest, RefreshesOnTheGemEventOnlyWhileEnabled) {
    Save::gameData.gemCount = 40;
    CurrencyCounter* counter = MakeCounter(CounterType::Global);
    EXPECT_EQ(label->GetText(), CurrencyCounter::Format(40)) << "filled on creation";
    Save::gameData.gemCount = 1500;
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
    EXPECT_EQ(label->GetText(), CurrencyCounter::Format(1500));
    counter->SetEnabled(false);
    Save::gameData.gemCount = 7;
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
    EXPECT_EQ(label->GetText(), CurrencyCounter::Format(1500)) << "a disabled counter keeps its stale value";
    // Disabling removes the listener, so the event no longer reaches the counter at all.
    EXPECT_EQ(GameEvents::EventManager::refreshGemCountEvent.ListenerCount(), 0u);
}

// Auto-hide fires a set time after the last show; a later show pushes the deadline back.
TEST_F(CurrencyCounterTest, HidesAWhileAfterTheLastShow) {
    CurrencyCounter* counter = MakeCounter(CounterType::Level, 1.0f);
    EXPECT_TRUE(counter->IsVisible());
    RunFrames(40);
    counter->Show();
    RunFrames(40);
    EXPECT_TRUE(counter->IsVisible()) << "1.33 s after creation, 0.67 s after the last show";
    // 40 + 25 frames at 60 per second are about 1.08 s since Show, just past the 1 s delay.
    RunFrames(25);
    EXPECT_FALSE(counter->IsVisible());
}

}  // namespace
