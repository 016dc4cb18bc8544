// Parsing of the runner's command line.
#include "runner/options.h"

namespace tarvo::runner {

namespace {

// Walks the arguments once, left to right, filling options that start from their defaults. Mode
// begins as Usage, which doubles as the mark that no mode option was seen: a script name turns it
// into Run only then, so an earlier --check or --listing survives. The walk ends at the first
// argument that is no option, a lone "-" included, or after "--"; help and version return at once.
bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// A size in bytes: digits with an optional K, M or G (powers of 1024). False for anything else,
// for zero and for a size past 64 bits.
bool ParseSize(std::string_view text, uint64_t& bytes) {
  // The suffix becomes a shift: "512M" gives shift 20 and value 512, hence 536870912 bytes.
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        break;
    }
  }
  if (shift != 0) text.remove_suffix(1);
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    // Tested before multiplying: a value at the bound can still take ten times itself plus 9
    // without wrapping.
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Comparing against the shifted maximum finds an overflow before it happens; with G, the largest
  // value accepted is 2^34 - 1.
  if (value == 0 || value > (UINT64_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

}  // namespace

bool ParseArguments(std::span<const std::string> args, TRunnerOptions& options,
                    std::string& error) {
  options = {};
  // The script file's name and everything after it.
  auto takeScript = [&](size_t at) {
    options.ScriptFile = args[at];
    options.ScriptArguments.assign(args.begin() + static_cast<ptrdiff_t>(at) + 1, args.end());
    if (options.Mode == TRunMode::Usage) options.Mode = TRunMode::Run;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      if (i + 1 < args.size()) takeScript(i + 1);
      break;
    }
    if (!IsOption(arg)) {
      takeScript(i);
      break;
    }
    if (arg == "--help" || arg == "-h") {
      options.Mode = TRunMode::Help;
      return true;
    }
    if (arg == "--version") {
      options.Mode = TRunMode::Version;
      return true;
    }
    if (arg == "--check") {
      options.Mode = TRunMode::Check;
    } else if (arg == "--listing") {
      options.Mode = TRunMode::Listing;
    } else if (arg == "-q" || arg == "--quiet") {
      options.Quiet = true;
    } else if (arg.starts_with("-D")) {
      const bool separate = arg.size() == 2;
      if (separate && (i + 1 == args.size() || args[i + 1].empty())) {
        error = "option -D needs a name";
        return false;
      }
      const std::string name = separate ? args[++i] : arg.substr(2);
      if (name.find('=') != std::string::npos) {
        error = "option -D takes a name only ('" + name + "'): defines have no values";
        return false;
      }
      options.Defines.push_back(name);
    } else if (arg == "--memory-limit" || arg.starts_with("--memory-limit=")) {
      std::string_view size = arg.size() > 14       ? std::string_view(arg).substr(15)
                              : i + 1 < args.size() ? std::string_view(args[++i])
                                                    : std::string_view();
      if (!ParseSize(size, options.MemoryLimit)) {
        error = "option --memory-limit needs a size such as 512M";
        return false;
      }
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // Options without a script file name have nothing to act on.
  if (options.ScriptFile.empty() && options.Mode != TRunMode::Usage) options.Mode = TRunMode::Usage;
  return true;
}

}  // namespace tarvo::runner
