// Proves the shipped levels: each is played headless by the autopilot on several seeds and must
// be won every time, and by the hazard-seeking autopilot and must be lost, so no level is
// unwinnable and none is trivial. Prints one row per level (its road, its elements by kind, the
// plays) and exits non-zero when a level fails.
//   levelcheck [--from A] [--to B] [--seeds N] [--jobs J] [--game build/wobbleway] [--content DIR]
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "blob/element/Element.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/resources/Resources.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"

// POSIX leaves this declaration to the program. RunGame passes it on, so the game runs with this
// tool's own environment.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Element kinds as the generator's pattern arrays group them, and what counts as a hazard.
const std::map<std::string, std::string>& KindGroups() {
    // The group names on the right must match GROUPS and the keys Hazards() sums. A group missing
    // from GROUPS would be counted but not printed.
    static const std::map<std::string, std::string> groups{
        {"BlobElement", "parts"},      {"MaterialObstacle", "colour"}, {"BlockObstacle", "blocks"},
        {"BoxObstacle", "blocks"},     {"BreakObstacle", "blocks"},    {"CubeObstacle", "moving"},
        {"PatrolObstacle", "moving"},  {"SpinObstacle", "moving"},     {"SimpleObstacle", "moving"},
        {"CoinElement", "gems"},       {"KeyElement", "gems"},         {"Kicker", "boosts"},
        {"Springs", "boosts"},         {"SpeedUp", "boosts"}};
    return groups;
}
// Column order of the table: main prints the counts in this order under a header written out by
// hand, so the two must change together.
const char* const GROUPS[] = {"parts", "colour", "blocks", "moving", "gems", "boosts"};

// What Measure learns of a level without playing it. `problem` can be set while `loaded` is true:
// such a level loaded with a warning, is still played, and fails in the table.
struct Shape {
    bool loaded = false;
    std::string problem, finish;
    float length = 0.0f;
    std::map<std::string, int> counts;
    int Hazards() const {
        // Looks before reading because operator[] would insert a missing kind, which a const
        // method cannot do.
        auto at = [this](const char* k) { return counts.count(k) ? counts.at(k) : 0; };
        return at("colour") + at("blocks") + at("moving");
    }
};

// Loads the template, then measures a throwaway instance: road lengths are added up and elements
// tallied by group. It uses the shared log and the engine's objects, so main calls it for every
// level before any worker thread starts.
Shape Measure(int n) {
    Shape shape;
    // Emptied first so that the entries read below belong to this level and not to the one before.
    wob::Log::Clear();
    wob::GameObject* source = wob::Resources::LoadTemplate("Levels/Level" + std::to_string(n));
    for (const wob::LogEntry& e : wob::Log::Entries())
        if (e.level != wob::LogLevel::Info) shape.problem = e.message;
    auto* level = source ? source->GetComponent<wob::Level>() : nullptr;
    if (!level) {
        if (shape.problem.empty()) shape.problem = "no Level template";
        return shape;
    }
    shape.loaded = true;
    shape.finish = level->finishTemplate;
    wob::GameObject* copy = wob::Instantiate(*source);
    for (auto* road : copy->GetComponentsInChildren<wob::RoadCreator::GroupPath>(true)) {
        // Done before Length() is read, on the instance and not on the loaded template.
        road->CalculateEvenlySpacedPoints();
        shape.length += road->Length();
    }
    for (auto* element : copy->GetComponentsInChildren<wob::Element>(true)) {
        auto it = KindGroups().find(element->TypeName());
        // Types that KindGroups does not list are left out of the counts.
        if (it != KindGroups().end()) ++shape.counts[it->second];
    }
    wob::Object::Destroy(copy);
    return shape;
}

struct Play {
    int exitCode = -1;
    json report;
};

// A file that cannot be opened gives an empty string, which RunGame reads as no output lines.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one game to its end and picks its report out of standard output. The output goes to a file,
// not a pipe, so the game cannot stall on a full pipe while this thread sits in waitpid. Several
// workers call this at once, so each call needs its own scratch folder.
Play RunGame(const std::string& game, const std::vector<std::string>& args, const fs::path& scratch) {
    std::vector<std::string> all{game};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change until the spawn is
    // done. The null after them ends the list, as posix_spawn requires.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    fs::create_directories(scratch);
    const fs::path out = scratch / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Play play;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        play.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::istringstream lines(ReadFile(out));
    // Other output may surround the report: only lines starting with '{' are tried. Parsing has
    // exceptions off, so a broken line gives a value that is not an object and is passed over. If
    // several objects are printed, the last one stays.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            if (json j = json::parse(line, nullptr, false); j.is_object()) play.report = j;
    return play;
}

struct Row {
    Shape shape;
    std::vector<Play> wins;  // one per seed, expected won
    Play loss;               // the hazard seeker, expected lost
    bool ok = false;
    std::string why;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"levelcheck: plays every shipped level with the autopilot and proves it winnable and losable."};
    int from = 1, to = 110, seeds = 3, jobs = 2;
    std::string game, content = wob::Resources::Root().string();
    cli.add_option("--from", from, "First level (default 1)");
    cli.add_option("--to", to, "Last level (default 110)");
    cli.add_option("--seeds", seeds, "Seeds each level must be won on (default 3)");
    cli.add_option("--jobs", jobs, "Games played at once (default 2)");
    cli.add_option("--game", game, "The game program (default: wobbleway beside this tool)");
    cli.add_option("--content", content, "The content folder (default: the game's own)");
    CLI11_PARSE(cli, argc, argv);
    if (game.empty()) game = (fs::absolute(argv[0]).parent_path() / "wobbleway").string();
    if (!fs::exists(game)) {
        std::fprintf(stderr, "levelcheck: no game program at %s (give --game)\n", game.c_str());
        return 2;
    }
    // These bounds keep the row count positive, give each loaded level at least one play to win,
    // and start at least one worker to take the tasks.
    if (from < 1 || to < from || seeds < 1 || jobs < 1) {
        std::fprintf(stderr, "levelcheck: need 1 <= --from <= --to, --seeds >= 1 and --jobs >= 1\n");
        return 2;
    }
    wob::Log::SetQuiet(true);
    wob::Engine engine;
    engine.CreateScene("LevelCheck");
    wob::Resources::SetRoot(content);

    // Both ends count: 1 to 110 makes 110 rows, and row i is level from + i.
    const int count = to - from + 1;
    std::vector<Row> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i)].shape = Measure(from + i);

    // The process id keeps two runs of this tool at the same time out of each other's folders.
    const fs::path scratch = fs::temp_directory_path() / ("wob-levelcheck-" + std::to_string(::getpid()));
    struct Task {
        int row, seed;  // seed 0: the hazard seeker
    };
    std::vector<Task> tasks;
    for (int i = 0; i < count; ++i) {
        if (!rows[static_cast<size_t>(i)].shape.loaded) continue;
        rows[static_cast<size_t>(i)].wins.resize(static_cast<size_t>(seeds));
        // One more task than there are seeds: with 3 seeds a level gets tasks 0, 1, 2 and 3, so
        // 110 loaded levels make 440 plays.
        for (int s = 0; s <= seeds; ++s) tasks.push_back({i, s});
    }
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // fetch_add hands each index to one worker only. A worker stops when its index is past the
        // end, so uneven play times balance themselves.
        for (size_t t; (t = next.fetch_add(1)) < tasks.size();) {
            const Task task = tasks[t];
            const int level = from + task.row;
            // Level 7 on seed 2 plays in "7-2", with its data folder inside, so games running side
            // by side share no saved data.
            const fs::path dir = scratch / (std::to_string(level) + "-" + std::to_string(task.seed));
            std::vector<std::string> args{"--headless", "--autoplay", "--level", std::to_string(level), "--data-dir",
                                          (dir / "data").string(), "--content", content};
            if (task.seed == 0)
                args.push_back("--autoplay-seek-hazards");
            else
                args.insert(args.end(), {"--seed", std::to_string(task.seed)});
            Play play = RunGame(game, args, dir);
            std::error_code ec;
            // With the error code a failed removal is ignored. The throwing form would end the
            // whole program from a worker thread.
            fs::remove_all(dir, ec);
            // No lock is needed: each task writes its own slot, and `rows` and `wins` got their
            // full size before the threads started.
            Row& row = rows[static_cast<size_t>(task.row)];
            if (task.seed == 0)
                row.loss = play;
            else
                row.wins[static_cast<size_t>(task.seed - 1)] = play;
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
    // The table below reads what the workers wrote, so all of them must have finished first.
    for (auto& t : pool) t.join();
    std::error_code ec;
    fs::remove_all(scratch, ec);

    std::printf("%5s %6s %6s %6s %6s %6s %6s %6s %8s %6s %5s %5s %6s %7s %6s  %s\n", "level", "length", "parts",
                "colour", "blocks", "moving", "gems", "boosts", "haz/100", "finish", "gems", "size", "hits", "seconds",
                "lost@", "result");
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        Row& row = rows[static_cast<size_t>(i)];
        const int level = from + i;
        // The first reason found is the one shown: not loaded, then a load warning, then the
        // lowest seed not won, then the hazard seeker not losing. An empty `why` means the level
        // passed.
        if (!row.shape.loaded) {
            row.why = row.shape.problem;
        } else if (!row.shape.problem.empty()) {
            row.why = "loads with a warning: " + row.shape.problem;
        } else {
            for (size_t s = 0; s < row.wins.size() && row.why.empty(); ++s)
                if (row.wins[s].report.value("outcome", "") != "won")
                    row.why = "seed " + std::to_string(s + 1) + " " + row.wins[s].report.value("outcome", "no report");
            if (row.why.empty() && row.loss.report.value("outcome", "") != "lost")
                row.why = "the hazard seeker " + row.loss.report.value("outcome", "no report");
        }
        row.ok = row.why.empty();
        if (!row.ok) ++failed;
        double gems = 0, size = 0, hits = 0, seconds = 0;
        for (const Play& p : row.wins) {
            gems += p.report.value("EarnedGem", 0);
            size += p.report.value("size", 0.0);
            hits += p.report.value("hits", 0);
            seconds += p.report.value("seconds", 0.0);
        }
        // A level that did not load has no wins; dividing its zero sums by 1 prints zeros instead
        // of NaN.
        const double n = row.wins.empty() ? 1.0 : static_cast<double>(row.wins.size());
        std::printf("%5d %6.0f", level, row.shape.length);
        for (const char* g : GROUPS) std::printf(" %6d", row.shape.counts.count(g) ? row.shape.counts.at(g) : 0);
        std::printf(" %8.1f %6s %5.0f %5.2f %6.1f %7.1f %6.1f  %s\n",
                    row.shape.length > 0 ? 100.0 * row.shape.Hazards() / row.shape.length : 0.0,
                    row.shape.finish == "FinishGates" ? "gates" : "stage", gems / n, size / n, hits / n, seconds / n,
                    row.loss.report.value("seconds", 0.0), row.ok ? "ok" : ("FAIL: " + row.why).c_str());
    }
    std::printf("%d of %d levels proven\n", count - failed, count);
    return failed == 0 ? 0 : 1;
}
