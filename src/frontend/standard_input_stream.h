// Standard input as a stream, read through the platform as the UCI reader reads it, so that a
// mode reading "-" takes its input where the engine's commands come from on every system (in
// WebAssembly a queue the host fills, not a file).
#pragma once

#include <streambuf>

#include "frontend/gui_output.h"

class StandardInputBuffer : public std::streambuf {
  protected:
    int_type underflow() override;

  private:
    char buffer_[TEXT_BUFFER_BYTES];
};
