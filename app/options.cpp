/*
 * Turns the command line into an AppOptions in one left-to-right pass, and holds the help text
 * that main prints for a bad option or for --help. Each option either sets a flag or takes the
 * next argument through one of two local helpers. The first error stops the pass with a message in
 * error and a false result, leaving the options read so far in place. When an option is repeated,
 * its last value wins.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstring>
#include <random>

namespace fk {

const char* usage() {
    return "usage: fourkitchens [options]\n"
           "  --headless              run without a window\n"
           "  --check-content         load every scene and template, start every gameplay level,\n"
           "                          report problems, exit\n"
           "  --seconds N             quit after N seconds\n"
           "  --scene NAME            start at this scene\n"
           "  --screenshot FILE.png   write a screenshot of the window and quit (not with --headless)\n"
           "  --screenshot-after N    ... after N seconds (default 2)\n"
           "  --content DIR           content folder\n"
           "  --server-url URL        content server of the world packages (https; http only on\n"
           "                          127.0.0.1; default: the packages folder the build writes)\n"
           "  --seed N                seed of the random source\n";
}

bool parseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    // Drawn before the loop so that a --seed argument overwrites it; without one, each run gets
    // its own seed.
    o.seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Moving i here makes the loop skip the value, which is taken as it is, even when it
            // starts with dashes.
            out = argv[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string v;
            if (!value(v)) return false;
            auto r = std::from_chars(v.data(), v.data() + v.size(), out);
            // The whole text must be consumed: "2.5" passes, while "2s" stops at the s and is
            // refused, as is -1.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || out < 0) {
                error = a + ": not a number: " + v;
                return false;
            }
            return true;
        };
        std::string text;
        double num = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--check-content") o.checkContent = true;
        else if (a == "--seconds") { if (!number(o.seconds)) return false; }
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--screenshot") { if (!value(text)) return false; o.screenshot = text; }
        else if (a == "--screenshot-after") { if (!number(o.screenshotAfter)) return false; }
        else if (a == "--content") { if (!value(text)) return false; o.contentDir = text; }
        else if (a == "--server-url") { if (!value(o.serverUrl)) return false; }
        else if (a == "--seed") { if (!number(num)) return false; o.seed = static_cast<uint64_t>(num); }
        else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so the two options clash in either order.
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs the window: it does not work with --headless";
        return false;
    }
    return true;
}

}  // namespace fk
