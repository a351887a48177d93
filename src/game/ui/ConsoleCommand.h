#pragma once
// Base of the developer console's commands. A command fills `name` with the texts it answers to, tests the
// lower-cased line with CanExecute and, when it accepts the line, acts and stores its report with Report.
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaro {

class ConsoleCommand {
public:
    /// The names the command answers to (empty after construction).
    std::vector<std::string> name;
    /// Not used by the built-in commands.
    std::string variable;

    virtual ~ConsoleCommand() = default;
    /// Runs the command when it accepts the lower-cased line `inputTxt`.
    virtual void Execute(const std::string& inputTxt) { (void)inputTxt; }
    /// With `startsWith`, true when the line begins with a name and one space; otherwise when it equals a name.
    bool CanExecute(const std::string& inputTxt, bool startsWith) const;

protected:
    /// The report of the line being run: "null" for nothing to log.
    static void Report(std::string output);
    /// The rest of the line after a prefix name and its space.
    static std::string Argument(const std::string& inputTxt, std::size_t prefixLength);
    /// One error report in the console's error colour.
    static void ReportError(std::string_view message);
};

}  // namespace Kelvaro
