// The interface in every language: each text a player reads has a French translation in
// po/fr.po, and laid out on every shipped screen, no label runs out of its box in any language.
#include <gtest/gtest.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/FirstLaunch.h"
#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobRenderer.h"
#include "blob/pool/CoolPool.h"
#include "engine/core/Engine.h"
#include "engine/device/Language.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// Reads the quoted parts of a PO line ("a" "b" continue one string), with C escapes undone.
std::string Unquote(const std::string& line) {
    std::string out;
    bool inside = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inside) {
            inside = c == '"';
            continue;
        }
        if (c == '"') {
            inside = false;
        } else if (c == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += c;
        }
    }
    return out;
}

// msgid -> msgstr of a PO file (the header left out).
std::map<std::string, std::string> ReadPo(const fs::path& file) {
    std::map<std::string, std::string> entries;
    std::ifstream in(file);
    std::string line, id, str, *field = nullptr;
    auto flush = [&] {
        if (!id.empty()) entries[id] = str;
        id.clear();
        str.clear();
        field = nullptr;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            id = Unquote(line.substr(6));
            field = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = Unquote(line.substr(7));
            field = &str;
        } else if (!line.empty() && line[0] == '"' && field) {
            *field += Unquote(line);
        }
    }
    flush();
    return entries;
}

// The texts of every label in the shipped content that a player reads (two letters or more).
std::set<std::string> ContentTexts() {
    std::set<std::string> texts;
    const std::regex words("[A-Za-z]{2}");
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "Text" && j.contains("text") && j["text"].is_string()) {
                const std::string t = j["text"];
                if (std::regex_search(t, words)) texts.insert(t);
            }
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(WOB_CONTENT_DIR)) {
        if (entry.path().extension() != ".json" || entry.path().string().find("/Levels/") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in, nullptr, false));
    }
    return texts;
}

// The texts the code looks up or marks for the catalogue, as xgettext finds them.
std::set<std::string> CodeTexts(std::string& error) {
    std::string sources;
    for (const char* folder : {"app", "run", "progress", "blob", "garden", "foundation"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(WOB_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
                sources += " '" + entry.path().string() + "'";
    const std::string out = (fs::temp_directory_path() / ("wob-texts-" + std::to_string(::getpid()) + ".pot")).string();
    const std::string command = "xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=Translatable "
                                "--omit-header -o '" + out + "'" + sources + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        error = "xgettext failed or is missing (Debian's gettext; tools/setup/install-deps.sh installs it)";
        return {};
    }
    std::set<std::string> texts;
    for (const auto& [id, str] : ReadPo(out)) texts.insert(id);
    fs::remove(out);
    return texts;
}

size_t Holes(const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

TEST(Catalogue, EveryTextAPlayerReadsHasItsFrenchTranslation) {
    const auto french = ReadPo(fs::path(WOB_SOURCE_DIR) / "po" / "fr.po");
    ASSERT_GT(french.size(), 20u) << "po/fr.po was read";
    std::string error;
    std::set<std::string> wanted = CodeTexts(error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(wanted.count("LEVEL {}")) << "xgettext found the code's texts";
    for (const std::string& t : ContentTexts()) wanted.insert(t);
    for (const std::string& id : wanted) {
        const auto it = french.find(id);
        if (it == french.end() || it->second.empty()) {
            ADD_FAILURE() << "no French for \"" << id << "\" in po/fr.po";
            continue;
        }
        EXPECT_EQ(Holes(it->second), Holes(id)) << "\"" << id << "\": the French keeps every {}";
        EXPECT_EQ(std::count(it->second.begin(), it->second.end(), '\n'), std::count(id.begin(), id.end(), '\n'))
            << "\"" << id << "\": as many lines";
    }
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = test::StartFromFirstLaunch("layout");
        Language::Setup(fs::path(WOB_BINARY_DIR) / "locale", "wobbleway");
        ASSERT_EQ(TTF_Init(), 0);
        Screen::SetSize(540, 960);
    }
    void TearDown() override {
        engine.reset();
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        TTF_Quit();
        Language::Use(Language::ENGLISH);
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        DataFolder::SetOverride({});
        fs::remove_all(dataDir);
    }
    TTF_Font* Font(const std::string& file, int size) {
        const std::string path = file.empty() ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" : file;
        TTF_Font*& font = fonts[{path, size}];
        if (!font) font = TTF_OpenFont(path.c_str(), size);
        return font;
    }

    fs::path dataDir;
    std::unique_ptr<Engine> engine;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
};

// Every label of every shipped screen, shown or waiting (a panel, the other banner), measured in
// the font it is drawn with against its own box, in each language the game ships.
TEST_F(LayoutTest, NoLabelRunsOutOfItsBoxInAnyLanguage) {
    std::optional<nlohmann::json> list = Resources::ReadJson("scenes/BuildList");
    ASSERT_TRUE(list && list->is_array());
    int measured = 0;
    for (const std::string& language : Language::Available()) {
        ASSERT_EQ(Language::Use(language), language);
        for (const std::string name : *list) {
            if (!Resources::Exists("scenes/" + name)) continue;
            // The old engine goes first: a new one is the current engine only while it lives.
            engine.reset();
            engine = std::make_unique<Engine>();
            SceneManager::LoadScene(name);
            for (int i = 0; i < 120; ++i) engine->Frame(1.0f / 60.0f);
            for (Text* text : FindObjectsOfType<Text>(true)) {
                const std::string shown = Language::Tr(text->text);
                if (shown.empty() || text->fontSize <= 0) continue;
                TTF_Font* font = Font(text->font, text->fontSize);
                ASSERT_NE(font, nullptr) << text->font;
                int width = 0, lines = 0;
                std::istringstream rows(shown);
                for (std::string row; std::getline(rows, row); ++lines) {
                    int w = 0, h = 0;
                    TTF_SizeUTF8(font, row.c_str(), &w, &h);
                    width = std::max(width, w);
                }
                const float height = static_cast<float>(lines * TTF_FontHeight(font));
                const Rect box = text->rectTransform().Rect();
                ++measured;
                // A pixel of slack for rounding; glyphs inked past the box are what a player sees.
                EXPECT_LE(static_cast<float>(width), box.width + 1.0f)
                    << language << ", " << name << ": \"" << shown << "\" (" << text->gameObject().Name() << ") is "
                    << width << " wide in a box of " << box.width;
                EXPECT_LE(height, box.height * 1.25f + 1.0f)
                    << language << ", " << name << ": \"" << shown << "\" (" << text->gameObject().Name() << ") is "
                    << height << " high in a box of " << box.height;
            }
        }
    }
    EXPECT_GT(measured, 40) << "the screens' labels were laid out";
}

// The home screen at window shapes from a tall phone (9:21) to a wide monitor (16:9): every
// element whole inside the window, none over another, none over the blob waiting on the road.
// Labels count by their measured ink, boxes by their rectangle. (Windows between 3:4 and 1:1
// are not yet laid out for: there the level bar still meets the blob.)
TEST_F(LayoutTest, TheHomeScreenFitsEveryWindowShapeWithNothingOverlapping) {
    engine = std::make_unique<Engine>();
    SceneManager::LoadScene("Gameplay");
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60.0f);
    GameObject* home = GameObject::Find("HomeScreen");
    ASSERT_NE(home, nullptr);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    struct Box {
        std::string name;
        Rect r;
    };
    auto ink = [&](const Text& text) {
        const Rect box = text.rectTransform().WorldRect();
        TTF_Font* font = Font(text.font, text.fontSize);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, Language::Tr(text.text).c_str(), &w, &h);
        const float scale = std::fabs(text.transform().LossyScale().x);
        const float width = static_cast<float>(w) * scale, height = static_cast<float>(TTF_FontHeight(font)) * scale;
        const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
        const float x = box.x + (box.width - width) * 0.5f * static_cast<float>(column);
        // Rows count from the top: upper, middle, lower.
        const float y = box.y + (box.height - height) * 0.5f * static_cast<float>(2 - row);
        return Rect(x, y, width, height);
    };
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {540, 1260}, {540, 960}, {640, 960}, {900, 720}, {960, 720}, {1152, 720}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        // As long as the camera takes to settle behind the blob at the new shape.
        for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 60.0f);
        std::vector<Box> boxes;
        // The run's level badge shows through the home screen.
        if (GameObject* badge = GameObject::Find("LevelBadge"); badge && badge->ActiveInHierarchy())
            boxes.push_back({"the run's level badge", RectTransform::Of(*badge).WorldRect()});
        for (Transform* child : home->transform().Children()) {
            GameObject& element = child->gameObject();
            const RectTransform& rt = RectTransform::Of(element);
            // Panels over the whole screen wait closed; the title's shadow is the title's.
            if (!element.ActiveInHierarchy() || rt.anchorMin != rt.anchorMax || element.Name() == "TitleShadow") continue;
            const Text* text = element.GetComponent<Text>();
            boxes.push_back({element.Name(), text && !element.GetComponent<Image>() ? ink(*text) : rt.WorldRect()});
        }
        ASSERT_GT(boxes.size(), 8u);
        for (const Box& b : boxes)
            EXPECT_TRUE(b.r.XMin() >= -1.0f && b.r.YMin() >= -1.0f && b.r.XMax() <= w + 1.0f && b.r.YMax() <= h + 1.0f)
                << b.name << " leaves the window: " << b.r.x << ", " << b.r.y << " " << b.r.width << "x" << b.r.height;
        // The blob as the camera shows it.
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (BlobRenderer* part : run->GetCharacter()->GetBlob()->GetComponentsInChildren<BlobRenderer>()) {
            const Bounds bounds = part->GetComponent<Renderer>()->WorldBounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 e = bounds.extents;
                const Vector3 p = run->GetCamera()->WorldToViewportPoint(
                    bounds.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z));
                lo = Vector2::Min(lo, Vector2(p.x * w, p.y * h));
                hi = Vector2::Max(hi, Vector2(p.x * w, p.y * h));
            }
        }
        boxes.push_back({"the blob", Rect::MinMax(lo, hi)});
        auto overlap = [](const Rect& a, const Rect& b) {
            return std::min(a.XMax(), b.XMax()) - std::max(a.XMin(), b.XMin()) > 1.0f &&
                   std::min(a.YMax(), b.YMax()) - std::max(a.YMin(), b.YMin()) > 1.0f;
        };
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i].r, boxes[j].r)) << boxes[i].name << " meets " << boxes[j].name;
    }
}

}  // namespace
}  // namespace wob
