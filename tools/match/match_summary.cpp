/*
 * Keeps the running score of a match between two engines and prints the closing report. Each
 * finished game goes through MatchTally::add once, which turns White's result into engine 1's and
 * updates the counts of endings, faults, illegal lines and clock use; scoreLine and print only
 * read that state. print hands the win, draw and loss counts to estimateElo. Arrays of two are
 * indexed by engine, 0 for engine 1, while printed engine and game numbers start at 1. The class
 * has no lock of its own, so calls from several threads must be serialised by the caller.
 */
#include "match_summary.h"

#include <cmath>
#include <limits>
#include <utility>

EloEstimate estimateElo(int wins, int draws, int losses) {
    EloEstimate estimate;
    const double games = wins + draws + losses;
    if (games == 0) return estimate;
    const double infinity = std::numeric_limits<double>::infinity();
    // The formula breaks down at 0 and 1, so those scores are mapped to infinities first. The
    // upper end can pass 1: 9 wins and 1 loss give 0.9 + 0.186, hence an infinite margin.
    auto eloOfScore = [&](double score) {
        if (score <= 0) return -infinity;
        if (score >= 1) return infinity;
        return -400.0 * std::log10(1.0 / score - 1.0);
    };
    const double score = (wins + 0.5 * draws) / games;
    const double variance = (wins * (1 - score) * (1 - score) +
                             draws * (0.5 - score) * (0.5 - score) + losses * score * score) /
                            games;
    const double spread = 1.959964 * std::sqrt(variance / games);
    estimate.elo = eloOfScore(score);
    estimate.margin = (eloOfScore(score + spread) - eloOfScore(score - spread)) / 2;
    // Draws do not enter here. 6 wins and 2 losses give erf(4 / sqrt(16)) = erf(1), about 0.843,
    // so los is about 0.92. Without a decisive game the divisor would be zero, so the default of
    // 0.5 stays.
    if (wins + losses > 0)
        estimate.los = 0.5 * (1 + std::erf((wins - losses) / std::sqrt(2.0 * (wins + losses))));
    return estimate;
}

MatchTally::MatchTally(std::string name1, std::string name2)
    : names_{std::move(name1), std::move(name2)} {}

void MatchTally::add(const GameRecord& record) {
    ++games_;
    // result is seen from White and changes sign when engine 1 had Black: a result of -1 is then a
    // win for engine 1.
    int engine1Score = record.engine1White ? record.result : -record.result;
    if (engine1Score > 0)
        ++wins_;
    else if (engine1Score < 0)
        ++losses_;
    else
        ++draws_;
    // The enum value serves as array index, so the values of Termination must stay within 0 and
    // TERMINATION_KINDS - 1.
    int termination = static_cast<int>(record.termination);
    ++endings_[termination];
    for (int k = 0; k < 2; ++k) {
        illegalLines_[k] += record.illegalLines[k];
        illegalPonders_[k] += record.illegalPonders[k];
    }
    // A negative faultEngine means that no engine is blamed for the ending, and it must not reach
    // the array index.
    if (record.faultEngine >= 0) {
        ++faults_[record.faultEngine][termination];
        if (record.termination == Termination::TimeForfeit &&
            record.lossLateness > worstForfeitLateness_[record.faultEngine])
            worstForfeitLateness_[record.faultEngine] = record.lossLateness;
    }
    for (int k = 0; k < 2; ++k) {
        const ClockUse& use = record.clockUse[k];
        WorstUse& worst = worst_[k];
        replies_[k] += use.replies;
        // Without a reply this game's worst values describe nothing and must not become the first
        // entry of the match.
        if (use.replies == 0) continue;
        // The -1 in latenessGame lets the first game with a reply in whatever its value: lateness
        // is negative for a reply in time and would lose against a starting 0. Lateness and share
        // are tracked apart, since the two worst moments may fall in different games.
        if (worst.latenessGame < 0 || use.worstLateness > worst.use.worstLateness) {
            worst.use.worstLateness = use.worstLateness;
            worst.use.worstLatenessPly = use.worstLatenessPly;
            worst.latenessGame = record.index;
        }
        if (worst.shareGame < 0 || use.worstShare > worst.use.worstShare) {
            worst.use.worstShare = use.worstShare;
            worst.use.worstShareTime = use.worstShareTime;
            worst.use.worstShareClock = use.worstShareClock;
            worst.use.worstSharePly = use.worstSharePly;
            worst.shareGame = record.index;
        }
    }
}

// Reads like "engine1 +6 =2 -2", counted from engine 1's side.
std::string MatchTally::scoreLine() const {
    return "engine1 +" + std::to_string(wins_) + " =" + std::to_string(draws_) + " -" +
           std::to_string(losses_);
}

static std::string signedNumber(double value, int decimals) {
    // C libraries may spell infinity "inf" or "infinity"; this fixes the text.
    if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, value + 0.0); // no "-0.0"
    return text;
}

static double milliseconds(int64_t microseconds) {
    return static_cast<double>(microseconds) / 1000.0;
}

void MatchTally::print(std::FILE* out) const {
    std::fprintf(out, "\n--- summary ---\n");
    std::fprintf(out, "engine1: %s\nengine2: %s\n", names_[0].c_str(), names_[1].c_str());
    std::fprintf(out, "games: %d\n", games_);
    double score = games_ > 0 ? (wins_ + 0.5 * draws_) / games_ : 0;
    std::fprintf(out, "engine1: %d wins, %d draws, %d losses (score %.1f%%)\n", wins_, draws_,
                 losses_, 100 * score);
    EloEstimate elo = estimateElo(wins_, draws_, losses_);
    // signedNumber puts a sign in front, which substr(1) drops because "+/-" already stands there.
    std::string margin = std::isinf(elo.margin) ? "inf" : signedNumber(elo.margin, 1).substr(1);
    std::fprintf(out, "elo engine1 - engine2: %s +/- %s (95%%), LOS %.1f%%\n",
                 signedNumber(elo.elo, 1).c_str(), margin.c_str(), 100 * elo.los);

    std::fprintf(out, "endings:");
    const char* separator = " ";
    for (int t = 0; t < TERMINATION_KINDS; ++t) {
        if (endings_[t] == 0) continue;
        std::fprintf(out, "%s%s %d", separator, terminationName(static_cast<Termination>(t)),
                     endings_[t]);
        separator = ", ";
    }
    std::fprintf(out, "\n");

    auto both = [&](const char* label, Termination t) {
        int i = static_cast<int>(t);
        std::fprintf(out, "%s: engine1 %d, engine2 %d\n", label, faults_[0][i], faults_[1][i]);
    };
    both("illegal moves", Termination::IllegalMove);
    std::fprintf(out, "reported lines with an illegal move: engine1 %lld, engine2 %lld\n",
                 static_cast<long long>(illegalLines_[0]),
                 static_cast<long long>(illegalLines_[1]));
    std::fprintf(out, "illegal ponder moves: engine1 %lld, engine2 %lld\n",
                 static_cast<long long>(illegalPonders_[0]),
                 static_cast<long long>(illegalPonders_[1]));
    both("time losses", Termination::TimeForfeit);
    both("crashes", Termination::Crash);
    both("hangs", Termination::Hang);
    for (int k = 0; k < 2; ++k)
        if (faults_[k][static_cast<int>(Termination::TimeForfeit)] > 0)
            std::fprintf(out, "engine%d's worst time loss came %.1f ms past its clock\n", k + 1,
                         milliseconds(worstForfeitLateness_[k]));

    for (int k = 0; k < 2; ++k) {
        const WorstUse& worst = worst_[k];
        // add sets latenessGame and shareGame together at the first game with a reply, so this one
        // test covers both.
        if (worst.latenessGame < 0) {
            std::fprintf(out, "engine%d: no replies\n", k + 1);
            continue;
        }
        const ClockUse& use = worst.use;
        // Lateness is reply time minus the clock left: a negative worst means always in time.
        std::fprintf(out,
                     "engine%d: %lld replies; worst lateness %s ms (game %d ply %d)%s; "
                     "largest share of remaining clock %.3f (game %d ply %d: %.1f of %.1f ms)\n",
                     k + 1, static_cast<long long>(replies_[k]),
                     signedNumber(milliseconds(use.worstLateness), 1).c_str(),
                     worst.latenessGame + 1, use.worstLatenessPly,
                     use.worstLateness < 0 ? ", never late" : "", use.worstShare,
                     worst.shareGame + 1, use.worstSharePly, milliseconds(use.worstShareTime),
                     milliseconds(use.worstShareClock));
    }
}
