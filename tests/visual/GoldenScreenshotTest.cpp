// Golden screenshots: the packaged game in a real window (Xvfb, llvmpipe) at a fixed seed, played by the bot
// through a level with a jump pad, a glide gap and a rail gap, pictured at six moments (menu, run start, vault, glide,
// rail, finisher). Each picture, shrunk to 135 x 240, is compared with its reference in tests/visual/golden by
// a perceptual difference (blurred luma and chroma, so a pixel of jitter or a different rasterizer's rounding
// does not count): the mean difference and the share of clearly different pixels must stay under their
// tolerances. Run with SKYSTILT_UPDATE_GOLDEN=1 to write new references on purpose; a missing reference fails
// and leaves the candidate in the temporary folder. Skips when no window or GL context can be had.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/pawn/Player.h"
#include "game/ui/ScreenFade.h"

namespace {

namespace fs = std::filesystem;

constexpr int SMALL_W = 135, SMALL_H = 240, SHRINK = 4;
/// Per-pixel perceptual difference (0..1) from which a pixel counts as clearly different.
constexpr float PIXEL_THRESHOLD = 0.12f;
constexpr float MAX_MEAN_DIFFERENCE = 0.035f;
constexpr float MAX_DIFFERENT_SHARE = 0.06f;

/// An RGB picture as floats in 0..1, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<float> rgb;

    static Picture Load(const fs::path& file) {
        Picture p;
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &n, 3);
        if (!data) return {};
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        for (float& v : p.rgb) v /= 255.0f;
        stbi_image_free(data);
        return p;
    }
    bool Ok() const { return width > 0; }
    float At(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }

    /// Box-filtered down by `factor` on both axes.
    Picture Shrunk(int factor) const {
        Picture s;
        s.width = width / factor;
        s.height = height / factor;
        s.rgb.assign(static_cast<std::size_t>(s.width) * s.height * 3, 0.0f);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    float sum = 0.0f;
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx) sum += At(x * factor + dx, y * factor + dy, c);
                    s.rgb[(static_cast<std::size_t>(y) * s.width + x) * 3 + c] =
                        sum / static_cast<float>(factor * factor);
                }
        return s;
    }
    bool Save(const fs::path& file) const {
        std::vector<unsigned char> bytes(rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
        return stbi_write_png(file.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
    }
};

struct Difference {
    float mean = 1.0f;
    float differentShare = 1.0f;
};

/// Luma counts fully, chroma half (the eye is less sharp for it), each after a 3 x 3 blur of both pictures.
Difference Compare(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || !a.Ok()) return {};
    auto ycc = [](const Picture& p, int x, int y, float out[3]) {
        float r = 0, g = 0, bl = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int sx = std::clamp(x + dx, 0, p.width - 1), sy = std::clamp(y + dy, 0, p.height - 1);
                r += p.At(sx, sy, 0);
                g += p.At(sx, sy, 1);
                bl += p.At(sx, sy, 2);
                ++n;
            }
        r /= n, g /= n, bl /= n;
        out[0] = 0.299f * r + 0.587f * g + 0.114f * bl;
        out[1] = (bl - out[0]) * 0.564f;
        out[2] = (r - out[0]) * 0.713f;
    };
    double sum = 0.0;
    int different = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            float p[3], q[3];
            ycc(a, x, y, p);
            ycc(b, x, y, q);
            const float d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) +
                                      0.25f * ((p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2])));
            sum += d;
            if (d > PIXEL_THRESHOLD) ++different;
        }
    const float count = static_cast<float>(a.width * a.height);
    return {static_cast<float>(sum / count), static_cast<float>(different) / count};
}

// The comparison itself: a one-pixel shift of a sharp edge passes, recolouring a tenth of the picture does not.
TEST(GoldenDifference, ToleratesJitterButNotARecolouredArea) {
    auto picture = [](int edgeX, float r) {
        Picture p;
        p.width = SMALL_W;
        p.height = SMALL_H;
        p.rgb.resize(static_cast<std::size_t>(SMALL_W) * SMALL_H * 3);
        for (int y = 0; y < SMALL_H; ++y)
            for (int x = 0; x < SMALL_W; ++x) {
                float* px = &p.rgb[(static_cast<std::size_t>(y) * SMALL_W + x) * 3];
                const bool left = x < edgeX;
                px[0] = y < SMALL_H / 10 ? r : (left ? 0.9f : 0.2f);
                px[1] = left ? 0.8f : 0.3f;
                px[2] = left ? 0.7f : 0.6f;
            }
        return p;
    };
    const Picture base = picture(60, 0.2f);
    const Difference same = Compare(base, base);
    EXPECT_EQ(same.mean, 0.0f);
    EXPECT_EQ(same.differentShare, 0.0f);
    const Difference shifted = Compare(base, picture(61, 0.2f));
    EXPECT_LE(shifted.mean, MAX_MEAN_DIFFERENCE);
    EXPECT_LE(shifted.differentShare, MAX_DIFFERENT_SHARE);
    const Difference recoloured = Compare(base, picture(60, 1.0f));
    EXPECT_GT(recoloured.differentShare, MAX_DIFFERENT_SHARE);
    EXPECT_EQ(Compare(base, Picture{}).mean, 1.0f) << "a missing picture is all different";
}

class GoldenScreenshotTest : public GameWindowFixture {
protected:
    GoldenScreenshotTest() : GameWindowFixture("skystilt_golden_") {}

    void BeforeBoot() override {
        // Level index 5: a glide gap, then a vault onto a rail over the void, then the finisher.
        ASSERT_TRUE(engine::FileIo::WriteAtomic(DataPath() / "SaveData.json",
                                                R"({"saveVersion": "1.0.1", "currentLevel": 5})"));
        engine::Random::Shared().InitState(7);
    }
    void SetUp() override {
        GameWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto finger = std::make_unique<engine::ScriptedInputBackend>();
        AutoplayBot::Options botOptions;
        botOptions.levels = 1;
        botOptions.maxRunSeconds = 120.0f;
        bot = std::make_unique<AutoplayBot>(*finger, botOptions);
        boot->Input()->AddBackend(std::move(finger));
    }
    void TearDown() override {
        bot.reset();
        GameWindowFixture::TearDown();
    }

    /// Steps the bot and the game until `done` (false after `seconds` of game frames).
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            bot->Think();
            GetEngine().RunFrames(1);
            window->SwapBuffers();
            // The look is fixed whatever the game or a budget watcher set: shadows on, no multisampling.
            engine::QualitySettings::antiAliasing = 0;
            engine::QualitySettings::shadows = true;
        }
        return done();
    }
    void Play(int frames) {
        int n = 0;
        PlayUntil([&] { return n++ >= frames; }, 1000.0f);
    }

    /// Takes the picture and compares it with its reference (or writes the reference when asked to).
    void Check(const std::string& name) {
        const fs::path shot = fs::temp_directory_path() / ("skystilt_golden_" + name + ".png");
        fs::remove(shot);
        ASSERT_TRUE(boot->Render()->CaptureScreenshot(shot, 540, 960)) << name;
        const Picture small = Picture::Load(shot).Shrunk(SHRINK);
        ASSERT_EQ(small.width, SMALL_W);
        ASSERT_EQ(small.height, SMALL_H);
        const fs::path reference = fs::path(SKYSTILT_SOURCE_DIR) / "tests" / "visual" / "golden" / (name + ".png");
        const char* update = std::getenv("SKYSTILT_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            ASSERT_TRUE(small.Save(reference)) << reference;
            return;
        }
        const fs::path candidate = fs::temp_directory_path() / ("skystilt_golden_" + name + "_small.png");
        small.Save(candidate);
        const Picture expected = Picture::Load(reference);
        ASSERT_TRUE(expected.Ok()) << "no reference " << reference << "; the candidate is " << candidate
                                   << " (SKYSTILT_UPDATE_GOLDEN=1 writes the references)";
        const Difference d = Compare(small, expected);
        EXPECT_LE(d.mean, MAX_MEAN_DIFFERENCE) << name << ": looks different; see " << shot << " and " << candidate;
        EXPECT_LE(d.differentShare, MAX_DIFFERENT_SHARE)
            << name << ": " << d.differentShare * 100.0f << "% of the picture changed; see " << shot;
    }

    static PawnAcrobaticsSystem::ActionBehaviourType Action() {
        const Player* p = Player::instance.Get();
        return p ? p->acrobatics.actionType : PawnAcrobaticsSystem::ActionBehaviourType::Default;
    }

    std::unique_ptr<AutoplayBot> bot;
};

TEST_F(GoldenScreenshotTest, SixMomentsOfAPlayedLevelLookAsTheirReferences) {
    using Type = PawnAcrobaticsSystem::ActionBehaviourType;
    ASSERT_TRUE(PlayUntil(
        [] {
            const GameManager* gm = GameManager::instance.Get();
            const ScreenFade* fade = ScreenFade::instance.Get();
            return gm && gm->currentGameState == GameState::MainMenu && fade && !fade->IsFading();
        },
        30.0f))
        << LogDump();
    Play(30);
    Check("menu");

    ASSERT_TRUE(PlayUntil([] { return GameManager::instance->currentGameState == GameState::Gameplay; }, 10.0f));
    Play(60);
    Check("run_start");

    // The level's moments come in the order its patterns give them: each is pictured the first time it shows.
    struct Moment {
        const char* name;
        std::function<bool()> now;
        int delayFrames;
        int shotAt = -1;
        bool done = false;
    };
    std::vector<Moment> moments = {
        {"vault", [] { return Action() == Type::Vaulting; }, 20},
        {"glide", [] { return Action() == Type::Gliding; }, 20},
        {"rail", [] { return Player::instance && Player::instance->physics.railGrinding; }, 20},
        {"finisher", [] { return GameManager::instance->currentGameState == GameState::LevelComplete; }, 90},
    };
    int frame = 0;
    auto allDone = [&] {
        for (const Moment& m : moments)
            if (!m.done) return false;
        return true;
    };
    ASSERT_TRUE(PlayUntil(
        [&] {
            for (Moment& m : moments) {
                if (m.done) continue;
                if (m.shotAt < 0 && m.now()) m.shotAt = frame + m.delayFrames;
                if (m.shotAt >= 0 && frame >= m.shotAt) {
                    Check(m.name);
                    m.done = true;
                }
            }
            ++frame;
            return allDone();
        },
        150.0f))
        << "not every moment came: vault " << moments[0].done << ", glide " << moments[1].done << ", rail "
        << moments[2].done << ", finisher " << moments[3].done;
}

}  // namespace
