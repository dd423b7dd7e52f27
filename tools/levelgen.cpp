// Makes the game's levels. One level:  levelgen --seed S --difficulty D --out FILE
// A numbered range from the plan:      levelgen --plan content/LevelGen/Plan.json [--from A --to B]
// The scenery of every road shape:     levelgen --scenery
// The same seed and inputs always give byte-identical files; the inputs (the plan with its seeds
// and difficulty curve, the pattern lists under content/LevelGen, the road shapes under
// content/Roads and the patterns under content/Patterns) live in the repository.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "blob/analysis/ElementAnalysis.h"
#include "blob/analysis/LevelFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"

namespace fs = std::filesystem;
using wob::GameObject;
using wob::Level;
using wob::Resources;
using nlohmann::json;

namespace {

// What one level is made from.
struct LevelRecipe {
    // Stays 0 for a level made outside a plan, which is then named just "Level".
    int number = 0;
    uint32_t seed = 0;
    float difficulty = 0.0f;
    std::string analysis = "LevelGen/Middle";
    std::string finish;  // empty: the level names none and gets "FinishLine"
};

std::string Fail(const std::string& what) { return "levelgen: " + what; }

// The plan: a base seed, a difficulty curve over the level numbers (points joined by straight
// lines, plus a repeating wave over the climbing levels), tiers naming the pattern lists and
// finishes for ranges of levels, and per-level overrides.
class Plan {
public:
    // `error` must be empty on entry: the checks below report through it, and leftover text would
    // reject a sound plan. On failure it holds the whole message, and nothing is returned.
    static std::optional<Plan> Read(const fs::path& file, std::string& error) {
        std::ifstream in(file);
        if (!in) {
            error = Fail("cannot read the plan " + file.string());
            return std::nullopt;
        }
        // With exceptions off, malformed text gives a value that is not an object, so one test
        // catches both bad JSON and a wrong top level.
        json j = json::parse(in, nullptr, false);
        if (!j.is_object()) {
            error = Fail(file.string() + " is not a JSON object");
            return std::nullopt;
        }
        Plan plan;
        plan.json_ = j;
        plan.file_ = file.string();
        // Recipe and Difficulty index these fields without looking first, so a plan lacking them
        // must not get past here. Only the first fault found is reported.
        if (!j.contains("seed") || !j["seed"].is_number_integer()) error = "has no integer \"seed\"";
        else if (!j.contains("tiers") || !j["tiers"].is_array() || j["tiers"].empty()) error = "has no \"tiers\"";
        else if (!j.contains("curve") || !j["curve"].contains("points") || j["curve"]["points"].size() < 2)
            error = "has no \"curve\" with two \"points\" or more";
        if (!error.empty()) {
            error = Fail(file.string() + " " + error);
            return std::nullopt;
        }
        return plan;
    }

    // Also the upper limit main sets on --from and --to.
    int Count() const { return json_.value("count", 110); }

    // Works out one level's inputs in layers: seed and difficulty from formulas, pattern list and
    // finish from the tier, and overrides last so that they win. It depends only on the plan and
    // n, so a level comes out the same whatever range is asked for.
    std::optional<LevelRecipe> Recipe(int n, std::string& error) const {
        LevelRecipe r;
        r.number = n;
        // With a base seed of 1000, level 3 gets 1000 + 23757 = 24757. The sum is done in 64 bits
        // and then cut to the 32 the generator takes. Changing the factor would change every
        // planned level that has no seed override.
        r.seed = static_cast<uint32_t>(json_["seed"].get<long long>() + 7919LL * n);
        r.difficulty = Difficulty(n);
        const json* tier = nullptr;
        // There is no early exit, so where tiers overlap the last one listed wins. Both ends
        // belong to the tier, and a tier without "to" holds no level from 1 up.
        for (const json& t : json_["tiers"])
            if (t.value("from", 0) <= n && n <= t.value("to", 0)) tier = &t;
        if (!tier) {
            error = Fail(file_ + ": no tier holds level " + std::to_string(n));
            return std::nullopt;
        }
        r.analysis = tier->value("analysis", r.analysis);
        if (auto f = tier->find("finishes"); f != tier->end() && f->is_array() && !f->empty()) {
            // Finishes take turns by level number: with three listed, level 7 takes index 7 % 3 =
            // 1, the second.
            const std::string finish = (*f)[static_cast<size_t>(n) % f->size()].get<std::string>();
            // The standard finish is kept as the empty string; MakeLevel puts its name back and
            // does not look the template up.
            if (finish != Level::FINISH_LINE_TEMPLATE) r.finish = finish;
        }
        if (auto o = json_.find("overrides"); o != json_.end() && o->is_object()) {
            // Keyed by the level number as text, since JSON keys are strings. Each field stands
            // alone, so an override may change the seed and keep the tier's finish. A difficulty
            // given here is used as written, with no curve, wave or clamp.
            if (auto one = o->find(std::to_string(n)); one != o->end()) {
                if (one->contains("seed")) r.seed = static_cast<uint32_t>((*one)["seed"].get<long long>());
                if (one->contains("difficulty")) r.difficulty = (*one)["difficulty"].get<float>();
                if (one->contains("analysis")) r.analysis = (*one)["analysis"].get<std::string>();
                if (one->contains("finish")) r.finish = (*one)["finish"].get<std::string>();
            }
        }
        return r;
    }

private:
    // Finds the stretch of the curve that holds n and interpolates along it: between [1, 0.1] and
    // [11, 0.3], level 6 has t = 0.5 and gets 0.2. The wave is added after that.
    float Difficulty(int n) const {
        const json& points = json_["curve"]["points"];
        // Starting from the last point's value lets levels beyond the curve's end keep it.
        float d = points.back()[1].get<float>();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const float x0 = points[i][0].get<float>(), x1 = points[i + 1][0].get<float>();
            if (n < x0 || n > x1) continue;
            // Two points at the same level would divide by zero; t = 0 takes the first one's
            // value.
            const float t = x1 > x0 ? (static_cast<float>(n) - x0) / (x1 - x0) : 0.0f;
            d = points[i][1].get<float>() + t * (points[i + 1][1].get<float>() - points[i][1].get<float>());
            break;
        }
        const json& curve = json_["curve"];
        // The wave repeats from waveFrom: with [0, 0.05, -0.05] starting at 10, level 14 takes
        // index 4 % 3 = 1 and gains 0.05. The test against waveFrom must come first, because a
        // negative difference cast to size_t would pick a wrong entry. Without "waveUntil" no
        // level from 1 up has a wave.
        if (auto w = curve.find("wave"); w != curve.end() && w->is_array() && !w->empty() &&
                                         n <= curve.value("waveUntil", 0) && n >= curve.value("waveFrom", 0))
            d += (*w)[static_cast<size_t>(n - curve.value("waveFrom", 0)) % w->size()].get<float>();
        // The wave can push a value near either end of the curve out of range.
        return std::clamp(d, 0.0f, 1.0f);
    }

    json json_;
    std::string file_;
};

bool WriteText(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the stream does not open
    // and the check below reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Binary mode keeps line endings as written, so the bytes do not depend on the platform.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        error = Fail("cannot write " + file.string());
        return false;
    }
    return true;
}

// One level from its recipe, as the text of its file.
std::optional<std::string> MakeLevel(const LevelRecipe& r, std::string& error) {
    GameObject* holder = Resources::LoadTemplate(r.analysis);
    // One null test covers both a template that did not load and one without the component.
    auto* analysis = holder ? holder->GetComponent<wob::ElementAnalysis>() : nullptr;
    if (!analysis) {
        error = Fail("level " + std::to_string(r.number) + ": \"" + r.analysis +
                     "\" is not a template holding an ElementAnalysis");
        return std::nullopt;
    }
    // Asked here for faults in the pattern lists, and again after GenerateLevel returns nothing,
    // for the reason it failed.
    if (const std::string problem = analysis->Problem(); !problem.empty()) {
        error = Fail("\"" + r.analysis + "\": " + problem);
        return std::nullopt;
    }
    if (!r.finish.empty() && !Resources::Exists(r.finish)) {
        error = Fail("level " + std::to_string(r.number) + ": no finish template \"" + r.finish + "\"");
        return std::nullopt;
    }
    // Seeded anew for each level, directly before generating. Without this a level would depend on
    // how many were made before it in the same run, and remaking level 50 alone would give a
    // different file.
    wob::Random::InitState(r.seed);
    wob::Level* level = analysis->GenerateLevel(r.difficulty);
    if (!level) {
        error = Fail("\"" + r.analysis + "\": " + analysis->Problem());
        return std::nullopt;
    }
    level->finishTemplate = r.finish.empty() ? wob::Level::FINISH_LINE_TEMPLATE : r.finish;
    level->gameObject().SetName(r.number > 0 ? "Level" + std::to_string(r.number) : "Level");
    std::string text = wob::LevelFile::Text(level->gameObject());
    // The text is already taken, so the level can go; otherwise a long range would pile up its
    // levels in the tool's scene.
    wob::Object::Destroy(&level->gameObject());
    return text;
}

// Redraws one line on standard error by returning to its start; the spaces at the end wipe what a
// longer name left behind. 55 of 110 fills 15 of the 30 cells. `done` must not exceed `total`, or
// the count of blanks turns negative and its cast huge.
void Progress(int done, int total, const std::string& what) {
    constexpr int WIDTH = 30;
    const int filled = total > 0 ? done * WIDTH / total : WIDTH;
    std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(WIDTH - filled), ' ')
              << "] " << done << "/" << total << " " << what << "          " << std::flush;
    if (done == total) std::cerr << "\n";
}

// ---- scenery --------------------------------------------------------------------------------

struct Rng {
    wob::RandomGenerator g;
    float Range(float a, float b) { return g.Range(a, b); }
    int Pick(int n) { return g.Range(0, n); }
};

// Works in double, so 12.3456 becomes 12.35 and is written short, where a widened float would
// print a long tail of digits.
double R2(double v) { return std::round(v * 100.0) / 100.0; }
json Vec(double x, double y, double z) { return json::array({R2(x), R2(y), R2(z)}); }

// A null scale or rotation leaves that key out of the object altogether.
json Prop(const std::string& name, json position, json scale, const std::string& mesh, const std::string& material,
          json rotation = nullptr) {
    json o = {{"name", name}, {"position", position}};
    if (!rotation.is_null()) o["rotation"] = rotation;
    if (!scale.is_null()) o["scale"] = scale;
    // json::array is spelled out because a bare brace list can be taken for an object or a single
    // value; here a list must result even with one entry.
    o["components"] = json::array({{{"type", "MeshFilter"}, {"mesh", mesh}},
                                   {{"type", "MeshRenderer"}, {"materials", json::array({material})}}});
    return o;
}

// Scenery for a road shape: props on both sides along the road, each kept clear of every part
// of the road, in one set per theme (blue city, purple city, abstract shapes, cones; water stays
// bare as it always has).
std::optional<json> MakeScenery(const std::string& road, std::string& error) {
    GameObject* source = Resources::LoadTemplate("Roads/" + road);
    GameObject* copy = source ? wob::Instantiate(*source) : nullptr;
    auto* path = copy ? copy->GetComponent<wob::RoadCreator::GroupPath>() : nullptr;
    if (!path) {
        error = Fail("\"Roads/" + road + "\" is not a template holding a GroupPath");
        return std::nullopt;
    }
    path->CalculateEvenlySpacedPoints();
    // Held by value, since the road instance they come from is destroyed just below.
    const std::vector<wob::Vector3> samples = path->EvenlySpacedPoints();
    const std::vector<wob::Vector3> tangents = path->Tangents();
    wob::Object::Destroy(copy);

    // An FNV-1a hash of the road's name. Each road gets its own fixed seed, so adding or removing
    // a road leaves the scenery of the others unchanged, and the result does not hang on the
    // library's std::hash.
    uint32_t seed = 2166136261u;
    for (char c : road) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    Rng rng{wob::RandomGenerator(seed)};
    // True when no road sample lies nearer than `room`, seen from above: height is ignored, so a
    // prop is also kept from under a stretch that passes overhead. Squares are compared to spare
    // the root.
    auto clear = [&samples](float x, float z, float room) {
        for (const wob::Vector3& s : samples)
            if ((s.x - x) * (s.x - x) + (s.z - z) * (s.z - z) < room * room) return false;
        return true;
    };

    // One list per theme. The last stays empty but is still written, so the theme numbers and ids
    // keep their places.
    std::vector<json> themes(5, json::array());
    const char* blue[] = {"#3A86FF", "#4CC9F0", "#277DA1"};
    const char* purple[] = {"#8E5CFF", "#5F6BFF", "#B38CFF"};
    const char* shapes[] = {"#FFD23F", "#0EAD69", "#3BCEAC", "#EE4266"};
    const char* cones[] = {"#E71D36", "#CBF3F0", "#2EC4B6", "#FF9F1C"};
    const size_t step = 30;  // samples are half a unit apart: a prop pair every 15 units
    for (size_t i = 0; i < samples.size(); i += step) {
        const wob::Vector3 p = samples[i];
        wob::Vector3 t = i < tangents.size() ? tangents[i] : wob::Vector3(0, 0, 1);
        // The tangent turned a quarter in the ground plane: (0, 0, 1) gives (1, 0, 0). Leaving y
        // out keeps the sideways offset level on slopes.
        const wob::Vector3 right = wob::Vector3(t.z, 0.0f, -t.x).Normalized();
        for (float side : {-1.0f, 1.0f}) {
            // The order of draws is part of the result: adding, removing or moving one changes the
            // props that follow along the road.
            const float offset = rng.Range(9.0f, 14.0f);
            const float x = p.x + right.x * side * offset, z = p.z + right.z * side * offset;
            const float w = rng.Range(3.0f, 5.2f), h = rng.Range(10.0f, 28.0f);
            const float size = rng.Range(1.0f, 2.2f);
            // Indexes `shapes` and `cones` directly, so it must stay within their four entries;
            // the three-colour lists wrap it with % 3.
            const int pick = rng.Pick(4);
            // A width of 5 asks for 6.5 units of room. The most asked is 6.6 and the offset is at
            // least 9, so a prop is dropped because of another part of the road bending near, not
            // the point it was placed from.
            if (!clear(x, z, 4.0f + w * 0.5f)) continue;
            const float base = p.y - 18.0f;
            for (int theme : {0, 1}) {
                const char* colour = theme == 0 ? blue[pick % 3] : purple[pick % 3];
                // Placed by its middle: with the road at height 0 and h = 20, the foot is at -18,
                // the middle at -8 and the top at 2. The roof, 0.6 thick, is centred 0.3 above
                // that top so that it rests on it.
                themes[static_cast<size_t>(theme)].push_back(
                    Prop("Tower", Vec(x, base + h * 0.5f, z), Vec(w, h, w), "proc:box", std::string("mat:") + colour + ":rim=0.35"));
                themes[static_cast<size_t>(theme)].push_back(
                    Prop("Roof", Vec(x, base + h + 0.3f, z), Vec(w * 0.7f, 0.6f, w * 0.7f), "proc:box",
                         theme == 0 ? "mat:#F1FAEE:unlit" : "mat:#FFE66D:unlit"));
            }
            // to_string writes six decimals, so 1.57 comes out as "1.570000" and four characters
            // bring back "1.57". This holds for values below 10, as all sizes here are; a larger
            // one would lose a decimal.
            const std::string shapeMesh = pick % 2 == 0 ? "proc:sphere:" + std::to_string(R2(size)).substr(0, 4)
                                                        : "proc:torus:" + std::to_string(R2(size * 1.4f)).substr(0, 4) + ",0.8";
            themes[2].push_back(Prop("Shape", Vec(x, p.y + rng.Range(-3.0f, 5.0f), z), nullptr, shapeMesh,
                                     std::string("mat:") + shapes[pick] + ":rim=0.5",
                                     Vec(rng.Range(0.0f, 60.0f), rng.Range(0.0f, 360.0f), 0.0)));
            const float coneR = rng.Range(1.6f, 2.4f), coneH = rng.Range(6.0f, 8.0f);
            themes[3].push_back(Prop("Cone", Vec(x, p.y - 6.5f, z), nullptr,
                                     "proc:cylinder:" + std::to_string(R2(coneR)).substr(0, 4) + "," +
                                         std::to_string(R2(coneH)).substr(0, 4),
                                     std::string("mat:") + cones[pick] + ":rim=0.4"));
        }
    }
    json children = json::array();
    json ids = json::array();
    for (int i = 0; i < 5; ++i) {
        // Ids tie the parts together: the EnvironmentPart lists them in theme order, and each
        // theme child, written inactive, carries its own.
        const int id = 9010 + i;
        ids.push_back(id);
        children.push_back({{"name", "Theme" + std::to_string(i)}, {"id", id}, {"active", false},
                            {"children", themes[static_cast<size_t>(i)]}});
    }
    return json{{"name", "Scenery"},
                {"components", json::array({{{"type", "EnvironmentPart"}, {"themes", ids}}})},
                {"children", children}};
}

}  // namespace

// Runs exactly one of three jobs: scenery, one level, or a range from a plan. Returns 2 for
// arguments it cannot use, 1 when making or writing something fails, and 0 when all is written.
int main(int argc, char** argv) {
    CLI::App cli{"levelgen: makes Wobbleway's levels from the pattern lists, road shapes and plan in content/."};
    std::string content = wob::Resources::Root().string();
    // -1 stands for not given, because 0 is a valid seed and a valid difficulty.
    long long seed = -1;
    float difficulty = -1.0f;
    std::string out, analysisName = "LevelGen/Middle", finish, planFile, outDir;
    int from = 1, to = 0;
    bool scenery = false;
    cli.add_option("--content", content, "The content folder (default: the game's own)");
    cli.add_option("--seed", seed, "Seed of one level");
    cli.add_option("--difficulty", difficulty, "Difficulty of one level, 0 (gentle) to 1 (hardest)");
    cli.add_option("--out", out, "File the one level is written to");
    cli.add_option("--analysis", analysisName, "Template holding the pattern lists (ElementAnalysis) of one level");
    cli.add_option("--finish", finish, "Finish template of one level (default: \"FinishLine\", the bonus stage)");
    cli.add_option("--plan", planFile, "Write the levels of a plan (e.g. content/LevelGen/Plan.json)");
    cli.add_option("--from", from, "First level of the plan to write (default 1)");
    cli.add_option("--to", to, "Last level of the plan to write (default: the plan's last)");
    cli.add_option("--out-dir", outDir, "Folder the plan's levels go to (default: <content>/Levels)");
    cli.add_flag("--scenery", scenery, "Write the scenery of every road shape (<content>/Scenery/<road>.json)");
    CLI11_PARSE(cli, argc, argv);

    // Any one of the three options selects this job, so an incomplete set reaches the exact
    // message below. Mixing jobs, such as --seed with --plan, makes the sum 2 and is refused.
    const bool one = seed >= 0 || difficulty >= 0.0f || !out.empty();
    if (static_cast<int>(one) + static_cast<int>(!planFile.empty()) + static_cast<int>(scenery) != 1) {
        std::cerr << Fail("say what to make: --seed S --difficulty D --out FILE, --plan FILE or --scenery (see --help)\n");
        return 2;
    }
    // The upper bound is the largest 32-bit value, so the cast to uint32_t below loses nothing.
    if (one && (seed < 0 || seed > 0xFFFFFFFFLL || difficulty < 0.0f || difficulty > 1.0f || out.empty())) {
        std::cerr << Fail("one level needs --seed (0 to 4294967295), --difficulty (0 to 1) and --out\n");
        return 2;
    }
    if (!fs::is_directory(content)) {
        std::cerr << Fail("no content folder " + content + "\n");
        return 2;
    }
    wob::Log::SetQuiet(true);
    wob::Engine engine;
    engine.CreateScene("LevelTool");
    wob::Resources::SetRoot(content);
    std::string error;

    if (scenery) {
        std::vector<std::string> roads;
        for (const auto& entry : fs::directory_iterator(fs::path(content) / "Roads"))
            if (entry.path().extension() == ".json") roads.push_back(entry.path().stem().string());
        // The directory gives its entries in no set order; sorting makes runs go through the roads
        // alike. The contents do not depend on it, as each road seeds itself.
        std::sort(roads.begin(), roads.end());
        for (size_t i = 0; i < roads.size(); ++i) {
            std::optional<json> made = MakeScenery(roads[i], error);
            // Either step fills `error`, and the || keeps `made` from being read when it is empty.
            if (!made || !WriteText(fs::path(content) / "Scenery" / (roads[i] + ".json"), made->dump(1) + "\n", error)) {
                std::cerr << "\n" << error << "\n";
                return 1;
            }
            Progress(static_cast<int>(i + 1), static_cast<int>(roads.size()), roads[i]);
        }
        return 0;
    }

    if (one) {
        LevelRecipe r;
        r.seed = static_cast<uint32_t>(seed);
        r.difficulty = difficulty;
        r.analysis = analysisName;
        // The standard finish becomes the empty string, the same form Recipe gives it.
        r.finish = finish == wob::Level::FINISH_LINE_TEMPLATE ? "" : finish;
        std::optional<std::string> text = MakeLevel(r, error);
        if (!text || !WriteText(out, *text, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        return 0;
    }

    std::optional<Plan> plan = Plan::Read(planFile, error);
    if (!plan) {
        std::cerr << error << "\n";
        return 1;
    }
    // 0 means --to was not given, so the range runs to the plan's last level.
    if (to == 0) to = plan->Count();
    if (from < 1 || to < from || to > plan->Count()) {
        std::cerr << Fail("--from and --to must give a range within 1.." + std::to_string(plan->Count()) + "\n");
        return 2;
    }
    const fs::path dir = outDir.empty() ? fs::path(content) / "Levels" : fs::path(outDir);
    // Stops at the first level that fails; the files written before it stay in place.
    for (int n = from; n <= to; ++n) {
        std::optional<LevelRecipe> r = plan->Recipe(n, error);
        // When the recipe fails, its message is already in `error` and an empty text carries the
        // failure to the check below.
        std::optional<std::string> text = r ? MakeLevel(*r, error) : std::nullopt;
        if (!text || !WriteText(dir / ("Level" + std::to_string(n) + ".json"), *text, error)) {
            std::cerr << "\n" << error << "\n";
            return 1;
        }
        Progress(n - from + 1, to - from + 1, "Level" + std::to_string(n));
    }
    return 0;
}
