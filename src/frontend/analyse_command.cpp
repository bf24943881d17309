#include "frontend/analyse_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_queue.h"
#include "analysis/evaluation_graph.h"
#include "analysis/game_judgement.h"
#include "board/move_text.h"
#include "frontend/analyse_options.h"
#include "frontend/gui_output.h"
#include "frontend/standard_input_stream.h"
#include "pgn/pgn_reader.h"
#include "pgn/pgn_writer.h"
#include "search/helper_threads.h"
#include "support/platform.h"
#include "support/version.h"

namespace {

// Exit statuses: every game analysed, an argument or the input refused, and some games that
// could not be read (written out unchanged).
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_UNREAD_GAMES = 3;

constexpr int PROGRESS_INTERVAL_MS = 500;

// The stack of a job's thread: a search's, as the helpers have.
constexpr size_t JOB_STACK_BYTES = HELPER_STACK_BYTES;

// Searches positions from the queue while it has them; with wait false only those queued now.
void analyseQueued(AnalysisQueue& queue, PositionAnalyser& analyser, const SearchLimits& limits,
                   bool wait) {
    GameInWork* game = nullptr;
    size_t index = 0;
    while (queue.take(game, index, wait)) {
        game->verdicts[index] = analyser.analyse(game->positions[index], limits);
        queue.done(game);
    }
}

struct JobStart {
    AnalysisQueue& queue;
    const AnalyseOptions& options;
    const SearchLimits& limits;
};

int jobMain(void* parameter) {
    const JobStart& start = *static_cast<const JobStart*>(parameter);
    {
        PositionAnalyser analyser(start.options.hashMegabytes);
        if (!analyser.tableRefusal().empty()) sendModeLine("%s", analyser.tableRefusal().c_str());
        analyseQueued(start.queue, analyser, start.limits, true);
    }
    start.queue.jobEnded();
    return 0;
}

// The positions of a read game's main line, the start first.
std::vector<Position> mainLinePositions(const PgnGame& game) {
    std::vector<Position> positions;
    positions.reserve(game.moves.size() + 1);
    Position walk = game.start;
    positions.push_back(walk);
    for (Move move : game.moves) {
        playGameMove(walk, move);
        positions.push_back(walk);
    }
    return positions;
}

// The progress line on a terminal; nothing when standard error is a file or a pipe.
class Progress {
  public:
    Progress(bool shown, uint64_t inputBytes) : shown_(shown), inputBytes_(inputBytes) {}

    void update(int games, uint64_t positions, uint64_t bytesRead, bool force = false) {
        if (!shown_) return;
        const uint32_t now = tickCount();
        if (!force && now - lastMs_ < PROGRESS_INTERVAL_MS) return;
        lastMs_ = now;
        const double seconds = (now - startMs_) / 1000.0;
        const double rate = seconds > 0 ? static_cast<double>(positions) / seconds : 0.0;
        char left[64] = "";
        if (inputBytes_ > 0 && bytesRead > 0 && bytesRead <= inputBytes_ && seconds > 1) {
            const double share = static_cast<double>(bytesRead) / static_cast<double>(inputBytes_);
            const auto remaining = static_cast<long>(seconds * (1 - share) / share);
            std::snprintf(left, sizeof left, ", %.0f%% read, about %ld:%02ld:%02ld left",
                          share * 100, remaining / 3600, remaining / 60 % 60, remaining % 60);
        }
        char line[160];
        const int length =
            std::snprintf(line, sizeof line, "games %d, positions %llu, %.1f positions/s%s", games,
                          static_cast<unsigned long long>(positions), rate, left);
        // blanks over the rest of a longer line before; no terminal control codes needed
        std::fprintf(stderr, "\r%s%*s", line, width_ > length ? width_ - length : 0, "");
        std::fflush(stderr);
        width_ = length;
        drawn_ = true;
    }
    // Clears the line before another message, or at the end.
    void clear() {
        if (!drawn_) return;
        std::fprintf(stderr, "\r%*s\r", width_, "");
        width_ = 0;
        drawn_ = false;
    }

  private:
    bool shown_;
    uint64_t inputBytes_; // 0 when unknown
    uint32_t startMs_ = tickCount();
    uint32_t lastMs_ = 0;
    bool drawn_ = false;
    int width_ = 0; // of the line drawn last
};

class AnalyseRun {
  public:
    AnalyseRun(const AnalyseOptions& options, std::istream& in, uint64_t inputBytes)
        : options_(options), reader_(in), progress_(standardErrorIsTerminal(), inputBytes) {}

    int run();

  private:
    // Reads the next game of the shard into the queue; false at the end of the input.
    bool queueNextGame();
    void write(GameInWork& work);
    void writeGraph(const PgnGame& game, const GameJudgement& judgement);

    const AnalyseOptions& options_;
    PgnReader reader_;
    AnalysisQueue queue_;
    Progress progress_;
    int gamesWritten_ = 0;
    int unreadGames_ = 0;
    bool graphFailed_ = false;
};

bool AnalyseRun::queueNextGame() {
    auto work = std::make_unique<GameInWork>();
    for (;;) {
        if (!reader_.next(work->game)) return false;
        if ((work->game.number - 1) % options_.shardCount == options_.shardIndex) break;
    }
    if (work->game.fault.empty() && !work->game.moves.empty()) {
        work->positions = mainLinePositions(work->game);
        work->verdicts.resize(work->positions.size());
    }
    queue_.add(std::move(work));
    return true;
}

void AnalyseRun::writeGraph(const PgnGame& game, const GameJudgement& judgement) {
    char name[32];
    std::snprintf(name, sizeof name, "game-%06d.svg", game.number);
    const std::filesystem::path path = std::filesystem::path(options_.graphDirectory) / name;
    std::ofstream file(path, std::ios::binary);
    file << evaluationGraphSvg(graphTitle(game), judgement);
    file.close();
    if (!file) {
        progress_.clear();
        std::fprintf(stderr, "morvek analyse: cannot write %s\n", path.string().c_str());
        graphFailed_ = true;
    }
}

void AnalyseRun::write(GameInWork& work) {
    const PgnGame& game = work.game;
    std::string text;
    if (!game.fault.empty()) {
        progress_.clear();
        std::fprintf(stderr,
                     "morvek analyse: game %d (from line %d) is written out unchanged: %s\n",
                     game.number, game.firstLine, game.fault.c_str());
        ++unreadGames_;
        text = game.text;
    } else if (game.moves.empty()) {
        text = game.text; // nothing to annotate
    } else {
        const GameJudgement judgement = judgeGame(game, work.positions, work.verdicts);
        std::vector<PgnTag> tags;
        if (game.tag("Annotator").empty()) tags.push_back({"Annotator", ENGINE_NAME_VERSION});
        for (const PgnTag& tag : figureTags(judgement)) tags.push_back(tag);
        text = writePgnGame(game, tags, judgement.annotations);
        if (!options_.graphDirectory.empty()) writeGraph(game, judgement);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    ++gamesWritten_;
}

int AnalyseRun::run() {
    const SearchLimits limits = analyseLimits(options_);
    JobStart start{queue_, options_, limits};
    int jobs = 0;
    for (; jobs < options_.jobs; ++jobs) {
        queue_.jobStarting();
        if (!startWorkerThread(jobMain, &start, JOB_STACK_BYTES)) {
            queue_.jobEnded();
            break;
        }
    }
    // Where no thread can be started (a build without threads), this thread searches the
    // positions itself between reading and writing the games.
    std::unique_ptr<PositionAnalyser> ownAnalyser;
    if (jobs == 0) {
        ownAnalyser = std::make_unique<PositionAnalyser>(options_.hashMegabytes);
        const std::string& refusal = ownAnalyser->tableRefusal();
        if (!refusal.empty()) sendModeLine("%s", refusal.c_str());
    }

    // Enough games in the queue that every job finds a position while the oldest game waits
    // for its last ones.
    const size_t queuedGames = static_cast<size_t>(options_.jobs) * 2 + 2;
    bool inputLeft = true;
    for (;;) {
        while (inputLeft && queue_.size() < queuedGames) inputLeft = queueNextGame();
        if (!inputLeft && queue_.size() == 0) break;
        if (ownAnalyser) analyseQueued(queue_, *ownAnalyser, limits, false);
        if (std::unique_ptr<GameInWork> work = queue_.takeFinished(PROGRESS_INTERVAL_MS)) {
            write(*work);
            progress_.update(gamesWritten_, queue_.positionsDone(), reader_.bytesRead(), true);
        } else {
            progress_.update(gamesWritten_, queue_.positionsDone(), reader_.bytesRead());
        }
    }
    queue_.close();
    queue_.waitForJobs();
    progress_.clear();
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        std::fprintf(stderr, "morvek analyse: the output could not be written\n");
        return EXIT_FAILED;
    }
    if (graphFailed_) return EXIT_FAILED;
    if (unreadGames_ > 0) {
        std::fprintf(stderr, "morvek analyse: %d of %d games could not be read\n", unreadGames_,
                     gamesWritten_);
        return EXIT_UNREAD_GAMES;
    }
    return EXIT_DONE;
}

} // namespace

int runAnalyseCommand(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(ANALYSE_USAGE, stdout);
            return EXIT_DONE;
        }
    }
    AnalyseOptions options;
    const std::string fault = readAnalyseOptions(argc, argv, 2, options);
    if (!fault.empty()) {
        std::fprintf(stderr, "morvek analyse: %s\n\n%s", fault.c_str(), ANALYSE_USAGE);
        return EXIT_USAGE;
    }
    if (!options.graphDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.graphDirectory, error);
        if (!std::filesystem::is_directory(options.graphDirectory)) {
            std::fprintf(stderr, "morvek analyse: cannot make the directory %s\n",
                         options.graphDirectory.c_str());
            return EXIT_FAILED;
        }
    }
    if (options.input == "-") {
        StandardInputBuffer buffer;
        std::istream in(&buffer);
        AnalyseRun run(options, in, 0);
        return run.run();
    }
    std::ifstream file(options.input, std::ios::binary);
    if (!file || std::filesystem::is_directory(options.input)) {
        std::fprintf(stderr, "morvek analyse: cannot open %s\n", options.input.c_str());
        return EXIT_FAILED;
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(options.input, error);
    AnalyseRun run(options, file, error ? 0 : static_cast<uint64_t>(size));
    return run.run();
}
