#include "frontend/mode_arguments.h"

#include <cstddef>

#include "frontend/gui_output.h"

std::string positionArgumentText(int argc, char** argv, int first) {
    std::string text;
    for (int i = first; i < argc; ++i) {
        if (!text.empty()) text += ' ';
        text += argv[i];
    }
    if (text.empty()) text = "startpos";
    if (text.size() >= static_cast<size_t>(TEXT_BUFFER_BYTES)) text.resize(TEXT_BUFFER_BYTES - 1);
    return text;
}
