#include "protocol/sanitizer_report.h"

#include <string_view>

namespace {

// The first lines of the reports of AddressSanitizer, LeakSanitizer, ThreadSanitizer and the
// others ("==123==ERROR: AddressSanitizer: heap-use-after-free ..."), and UBSan's one-line
// form ("position.cpp:12:5: runtime error: shift exponent 64 ...").
constexpr std::string_view REPORT_MARKERS[] = {
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "ERROR: ThreadSanitizer",
    "ERROR: MemorySanitizer",
    "ERROR: UndefinedBehaviorSanitizer",
    "WARNING: ThreadSanitizer",
    ": runtime error: ",
};

bool startsReport(std::string_view line) {
    for (std::string_view marker : REPORT_MARKERS)
        if (line.find(marker) != std::string_view::npos) return true;
    // Every sanitizer closes its report with "SUMMARY: <Name>Sanitizer: ...".
    constexpr std::string_view SUMMARY = "SUMMARY: ";
    size_t summary = line.find(SUMMARY);
    return summary != std::string_view::npos &&
           line.find("Sanitizer", summary + SUMMARY.size()) != std::string_view::npos;
}

} // namespace

std::string sanitizerReport(const std::string& errorText) {
    std::string_view text = errorText;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        if (startsReport(text.substr(begin, end - begin))) return std::string(text.substr(begin));
        begin = end + 1;
    }
    return "";
}
