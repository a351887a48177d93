#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string error;
    auto cl = app::CommandLine::Parse(args, error);
    if (!cl) {
        std::fprintf(stderr, "skystilt: %s\n\n%s", error.c_str(), app::CommandLine::Usage().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(app::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    return app::GameApp(std::move(*cl)).Run();
}
