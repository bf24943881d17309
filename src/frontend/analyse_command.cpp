#include "frontend/analyse_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_queue.h"
#include "analysis/evaluation_graph.h"
#include "analysis/game_judgement.h"
#include "analysis/given_evals.h"
#include "analysis/opening_names.h"
#include "board/move_text.h"
#include "frontend/analyse_options.h"
#include "frontend/gui_output.h"
#include "frontend/standard_input_stream.h"
#include "pgn/pgn_reader.h"
#include "pgn/pgn_writer.h"
#include "search/helper_threads.h"
#include "support/platform.h"
#include "support/random_source.h"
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
    return 0;
}

// The job threads of a run. However the run ends, the queue is closed, so that the jobs end
// once it is empty, and each thread is waited for until it has ended wholly, before the queue
// and the start they use go.
class JobThreads {
  public:
    explicit JobThreads(AnalysisQueue& queue) : queue_(queue) {}
    ~JobThreads() { end(); }
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;

    // Starts up to count jobs; how many the system let start.
    int start(int count, JobStart& job) {
        threads_.resize(static_cast<size_t>(count));
        for (int started = 0; started < count; ++started)
            if (!threads_[static_cast<size_t>(started)].start(jobMain, &job, JOB_STACK_BYTES))
                return started;
        return count;
    }
    void end() {
        queue_.close();
        for (WorkerThread& thread : threads_) thread.join();
    }

  private:
    AnalysisQueue& queue_;
    std::vector<WorkerThread> threads_;
};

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

// The games numbered first..last (from 1) of the input.
struct GameRange {
    int first = 1;
    int last = std::numeric_limits<int>::max();
};

// The shard's contiguous block of a given number of games: blocks differ by at most one game,
// and the earlier ones are the shorter.
GameRange shardRange(int games, int shardIndex, int shardCount) {
    const auto bound = [&](int k) {
        return static_cast<int>(static_cast<long long>(games) * k / shardCount);
    };
    return GameRange{bound(shardIndex) + 1, bound(shardIndex + 1)};
}

int countGames(std::istream& in) {
    PgnReader reader(in);
    PgnGame game;
    int games = 0;
    while (reader.next(game, false)) ++games;
    return games;
}

class AnalyseRun {
  public:
    AnalyseRun(const AnalyseOptions& options, std::istream& in, uint64_t inputBytes,
               GameRange range, const OpeningNames* names, std::FILE* out)
        : options_(options), reader_(in), range_(range), names_(names), out_(out),
          progress_(standardErrorIsTerminal() && !options.progress, inputBytes) {}

    int run();

  private:
    // Reads the next game of the shard into the queue; false at the end of the input.
    bool queueNextGame();
    void write(GameInWork& work);
    void writeGraph(const PgnGame& game, const GameJudgement& judgement);

    const AnalyseOptions& options_;
    PgnReader reader_;
    GameRange range_;
    const OpeningNames* names_; // null for none
    std::FILE* out_;
    AnalysisQueue queue_;
    Progress progress_;
    int gamesRead_ = 0; // of the whole input
    int gamesWritten_ = 0;
    int unreadGames_ = 0;
    bool graphFailed_ = false;
};

bool AnalyseRun::queueNextGame() {
    auto work = std::make_unique<GameInWork>();
    for (;;) {
        // the games before the shard's are only passed over
        if (gamesRead_ >= range_.last) return false;
        const bool before = gamesRead_ + 1 < range_.first;
        if (!reader_.next(work->game, !before)) return false;
        ++gamesRead_;
        if (!before) break;
    }
    // with --judge-evals nothing is searched: the game is judged as it is written
    if (work->game.fault.empty() && !work->game.moves.empty() && !options_.judgeEvals) {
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
    if (options_.judgeEvals && game.fault.empty() && !game.moves.empty()) {
        work.positions = mainLinePositions(game);
        const std::string missing = givenVerdicts(game, work.positions, work.verdicts);
        if (!missing.empty()) work.game.fault = missing; // written out unchanged, as unread
    }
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
        const GameJudgement judgement =
            judgeGame(game, work.positions, work.verdicts, options_.wdl);
        std::vector<PgnTag> tags;
        if (game.tag("Annotator").empty()) tags.push_back({"Annotator", ENGINE_NAME_VERSION});
        for (const PgnTag& tag : figureTags(judgement)) tags.push_back(tag);
        if (names_ != nullptr)
            for (const PgnTag& tag : names_->tagsFor(game)) tags.push_back(tag);
        text = writePgnGame(game, tags, judgement.annotations,
                            annotatedBefore(game, ENGINE_NAME_VERSION));
        if (!options_.graphDirectory.empty()) writeGraph(game, judgement);
    }
    std::fwrite(text.data(), 1, text.size(), out_);
    ++gamesWritten_;
}

int AnalyseRun::run() {
    const SearchLimits limits = analyseLimits(options_);
    if (options_.progress)
        queue_.setProgressReport([](uint64_t searched, uint64_t known) {
            std::fprintf(stderr, "progress %llu %llu\n", static_cast<unsigned long long>(searched),
                         static_cast<unsigned long long>(known));
            std::fflush(stderr);
        });
    JobStart start{queue_, options_, limits};
    JobThreads jobThreads(queue_);
    // judging given evals needs no job
    const int jobs = options_.judgeEvals ? 0 : jobThreads.start(options_.jobs, start);
    // Where no thread can be started (a build without threads), this thread searches the
    // positions itself between reading and writing the games.
    std::unique_ptr<PositionAnalyser> ownAnalyser;
    if (jobs == 0 && !options_.judgeEvals) {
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
    jobThreads.end();
    progress_.clear();
    std::fflush(out_);
    if (std::ferror(out_)) {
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

// Opens the output: standard output, or a temporary file beside the named one that takes its
// name once everything is written, so that a run that dies leaves no file that looks whole.
class Output {
  public:
    explicit Output(const std::string& name) : name_(name) {
        if (name_.empty()) {
            file_ = stdout;
            return;
        }
        const std::filesystem::path path(name_);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".partial-%08llx",
                      static_cast<unsigned long long>(processSeed() & 0xFFFFFFFFu));
        std::string hidden = ".";
        hidden += path.filename().string();
        hidden += suffix;
        temporary_ = path.parent_path() / hidden;
        file_ = std::fopen(temporary_.string().c_str(), "wb");
    }
    ~Output() {
        if (file_ != nullptr && file_ != stdout) std::fclose(file_);
        if (!temporary_.empty() && !finished_) {
            std::error_code error;
            std::filesystem::remove(temporary_, error);
        }
    }
    std::FILE* file() const { return file_; }
    const std::filesystem::path& temporary() const { return temporary_; }
    // The run ended with status: a whole output takes its name. Returns the status, or
    // EXIT_FAILED when the file cannot be completed.
    int finish(int status) {
        if (file_ == stdout || status == EXIT_FAILED || status == EXIT_USAGE) return status;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        std::error_code error;
        if (closed) std::filesystem::rename(temporary_, name_, error);
        if (!closed || error) {
            std::fprintf(stderr, "morvek analyse: cannot write %s\n", name_.c_str());
            return EXIT_FAILED;
        }
        finished_ = true;
        return status;
    }

  private:
    std::string name_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    bool finished_ = false;
};

int analyseStream(const AnalyseOptions& options, std::istream& in, uint64_t inputBytes,
                  GameRange range, const OpeningNames* names) {
    Output output(options.outputFile);
    if (output.file() == nullptr) {
        std::fprintf(stderr, "morvek analyse: cannot write %s (as %s first)\n",
                     options.outputFile.c_str(), output.temporary().string().c_str());
        return EXIT_FAILED;
    }
    AnalyseRun run(options, in, inputBytes, range, names, output.file());
    return output.finish(run.run());
}

int analyseInput(const AnalyseOptions& options, const OpeningNames* names) {
    const bool sharded = options.shardCount > 1;
    if (options.input == "-") {
        StandardInputBuffer buffer;
        std::istream in(&buffer);
        if (!sharded) return analyseStream(options, in, 0, GameRange{}, names);
        // the shard's block needs the number of games: the input is kept to be read twice
        std::ostringstream whole;
        whole << in.rdbuf();
        std::istringstream counted(whole.str());
        const GameRange range =
            shardRange(countGames(counted), options.shardIndex, options.shardCount);
        std::istringstream again(whole.str());
        return analyseStream(options, again, 0, range, names);
    }
    std::ifstream file(options.input, std::ios::binary);
    if (!file || std::filesystem::is_directory(options.input)) {
        std::fprintf(stderr, "morvek analyse: cannot open %s\n", options.input.c_str());
        return EXIT_FAILED;
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(options.input, error);
    GameRange range;
    if (sharded) {
        range = shardRange(countGames(file), options.shardIndex, options.shardCount);
        file.clear();
        file.seekg(0);
        if (!file) {
            std::fprintf(stderr, "morvek analyse: cannot read %s twice\n", options.input.c_str());
            return EXIT_FAILED;
        }
    }
    return analyseStream(options, file, error ? 0 : static_cast<uint64_t>(size), range, names);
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
    OpeningNames names;
    bool haveNames = false;
    if (!options.ecoFile.empty()) {
        std::ifstream file(options.ecoFile, std::ios::binary);
        std::error_code error;
        const bool present = std::filesystem::exists(options.ecoFile, error);
        // Debian's file is used when it is there; one named by --eco must be read
        if (options.ecoGiven || present) {
            const std::string unread =
                !file || std::filesystem::is_directory(options.ecoFile, error)
                    ? "it cannot be opened"
                    : names.read(file);
            if (!unread.empty()) {
                std::fprintf(stderr, "morvek analyse: cannot read the opening names in %s: %s\n",
                             options.ecoFile.c_str(), unread.c_str());
                return EXIT_FAILED;
            }
            haveNames = true;
        }
    }
    return analyseInput(options, haveNames ? &names : nullptr);
}
