// Finds a sanitizer's report in what a program wrote on its standard error. Only the
// sanitizers' own markers count, so other noise (such as Wine's) is no report.
#pragma once

#include <string>

// The text from the first line that starts a report to the end; "" when there is none.
std::string sanitizerReport(const std::string& errorText);
