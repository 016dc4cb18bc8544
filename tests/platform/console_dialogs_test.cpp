// Tests of the terminal dialogs: answers typed at a pseudo-terminal, and input that is no
// terminal (a pipe, a closed descriptor), where every dialog must cancel at once.
#include "platform/console_dialogs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/dialog_results.h"
#include "platform/dialogs.h"

namespace tarvo::platform {
namespace {

// Everything readable on [fd] now, without waiting.
std::string Drain(int fd) {
  // O_NONBLOCK belongs to the open file, not to this call, so the old flags are kept and put back;
  // WaitFor reads the same descriptor and needs to block.
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string out;
  char buffer[512];
  ssize_t n = 0;
  // Ends when nothing is left, where a non-blocking read returns -1, and also at end of input,
  // where it returns 0.
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  fcntl(fd, F_SETFL, flags);
  return out;
}

// A short write counts as a failure. The assertion leaves only this function; the calling test
// goes on.
void WriteAll(int fd, std::string_view text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Owns both ends until it is destroyed. While the write end is open a reader sees no end of input,
// so a dialog that read an empty pipe would hang.
class TPipe {
 public:
  TPipe() { EXPECT_EQ(pipe(FFds), 0); }
  ~TPipe() {
    close(FFds[0]);
    close(FFds[1]);
  }
  int Read() const { return FFds[0]; }
  int Write() const { return FFds[1]; }

 private:
  // If pipe fails, the destructor closes -1, which touches no real descriptor.
  int FFds[2] = {-1, -1};
};

// A pseudo-terminal: the dialog reads and writes the terminal side, the test types on the
// other side and reads what a person would see there, the echo included.
class TPty {
 public:
  TPty() { EXPECT_EQ(openpty(&FMaster, &FTerminal, nullptr, nullptr, nullptr), 0); }
  ~TPty() {
    close(FMaster);
    close(FTerminal);
  }
  TConsole Console() const { return {FTerminal, FTerminal, FTerminal}; }
  // Text may be typed before the dialog starts; the terminal holds it until it is read.
  void Type(std::string_view text) const { WriteAll(FMaster, text); }
  std::string Screen() const { return Drain(FMaster); }
  int Terminal() const { return FTerminal; }

  // Waits until the screen shows [text] and returns all it showed so far.
  std::string WaitFor(std::string_view text) const {
    std::string seen;
    char buffer[256];
    // One read may bring only part of a prompt, so the search covers everything seen so far. The
    // loop also ends when reading fails, and then the result lacks the text.
    while (seen.find(text) == std::string::npos) {
      const ssize_t n = read(FMaster, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<size_t>(n));
    }
    return seen;
  }

 private:
  int FMaster = -1;
  int FTerminal = -1;
};

constexpr char kEndOfInput[] = "\x04";  // Ctrl+D at the start of a line

// One dialog called the terminal way, its result written as text.
struct TDialogCall {
  const char* Name;
  std::function<std::string(const TConsole&)> Call;
  const char* Cancelled;  // the result without a terminal
};

// Gives the dialogs one common shape, with fixed arguments and the result as text, so that tests
// can go through them as a table.
std::vector<TDialogCall> AllDialogs() {
  return {
      {"ask", [](const TConsole& io) { return std::to_string(ConsoleAsk(io, "Build now?")); }, "7"},
      {"input", [](const TConsole& io) { return ConsoleInput(io, "Version", "Number:"); }, ""},
      {"userpass",
       [](const TConsole& io) {
         // Both start filled, so the result shows whether a cancelled dialog empties them or an
         // accepted one keeps them.
         std::string user = "held";
         std::string pass = "held";
         const bool ok = ConsoleUserPass(io, user, pass);
         return std::to_string(ok) + "[" + user + "][" + pass + "]";
       },
       "0[][]"},
      {"open", [](const TConsole& io) { return ConsoleOpen(io, "Pick a file"); }, ""},
      {"save", [](const TConsole& io) { return ConsoleSave(io, "Save as", "txt"); }, ""},
      {"color", [](const TConsole& io) { return std::to_string(ConsoleColor(io, "Background")); },
       "16777215"},
  };
}

TEST(ConsoleDialogs, WithoutATerminalEveryDialogCancelsAtOnceAndSaysSo) {
  for (const TDialogCall& dialog : AllDialogs()) {
    for (const bool closed : {false, true}) {
      TPipe in;
      TPipe out;
      TPipe err;
      // Input waiting in the pipe must stay unread: nobody typed it in answer.
      WriteAll(in.Write(), "y\nanswer\nanswer\n");
      const TConsole io{closed ? -1 : in.Read(), out.Write(), err.Write()};
      EXPECT_EQ(dialog.Call(io), dialog.Cancelled) << dialog.Name;
      EXPECT_NE(Drain(err.Read()).find("No terminal to answer"), std::string::npos) << dialog.Name;
      // The notice belongs on the error descriptor; the output must stay empty, without even a
      // prompt.
      EXPECT_EQ(Drain(out.Read()), "") << dialog.Name;
      // In the closed round the dialog never received this pipe, so there is nothing to learn from
      // it.
      if (!closed) {
        EXPECT_EQ(Drain(in.Read()), "y\nanswer\nanswer\n") << dialog.Name;
      }
    }
  }
}

TEST(ConsoleDialogs, MessageIsPrintedAndWaitsOnlyAtATerminal) {
  TPipe in;
  TPipe out;
  // The pipe is empty and its write end open, so waiting for Enter here would block the test.
  ConsoleMessage({in.Read(), out.Write(), 2}, "Build finished");
  EXPECT_EQ(Drain(out.Read()), "Build finished\n");

  TPty pty;
  // The Enter typed ahead ends the wait that a terminal brings.
  pty.Type("\n");
  ConsoleMessage(pty.Console(), "Done");
  EXPECT_NE(pty.Screen().find("Done"), std::string::npos);
}

TEST(ConsoleDialogs, AnswersTypedAtATerminal) {
  struct Case {
    const char* Dialog;
    const char* Typed;
    const char* Expected;
  };
  // Answers to ask are read without regard to case, an empty line means 6, and an unknown word
  // makes it ask again. End of input gives 2, unlike the 7 given without a terminal. Input keeps
  // its blanks, and empty lines to userpass keep the old values. Colours are typed red first but
  // returned with red in the lowest byte: 102030 becomes 0x302010, which is 3153936.
  const Case cases[] = {
      {"ask", "y\n", "6"},
      {"ask", "YES\n", "6"},
      {"ask", "\n", "6"},
      {"ask", "n\n", "7"},
      {"ask", "maybe\nNo\n", "7"},
      {"ask", kEndOfInput, "2"},
      {"input", "  1.2 beta \n", "  1.2 beta "},
      {"input", kEndOfInput, ""},
      {"userpass", "\n\n", "1[held][held]"},
      {"userpass", kEndOfInput, "0[][]"},
      {"open", "/a b/c.tarvo\n", "/a b/c.tarvo"},
      {"open", kEndOfInput, ""},
      {"save", "/out/report\n", "/out/report.txt"},
      {"save", "/out.d/notes.md\n", "/out.d/notes.md"},
      {"color", "#FF8000\n", "33023"},  // red FF, green 80, blue 00 -> 0x0080FF
      {"color", "red\n102030\n", "3153936"},
      {"color", "\n", "16777215"},
  };
  for (const Case& c : cases) {
    for (const TDialogCall& dialog : AllDialogs()) {
      // Cases are matched to dialogs by name, so a new case needs a name that AllDialogs has or it
      // runs nothing.
      if (std::string_view(dialog.Name) != c.Dialog) continue;
      // Each case gets a fresh terminal, so leftover typing cannot answer the next one.
      TPty pty;
      pty.Type(c.Typed);
      EXPECT_EQ(dialog.Call(pty.Console()), c.Expected) << c.Dialog << " " << c.Typed;
    }
  }
}

TEST(ConsoleDialogs, PasswordIsReadWithoutEchoAndEchoComesBack) {
  TPty pty;
  std::string user = "old";
  std::string pass = "old";
  bool ok = false;
  // The dialog blocks until it is answered, so it runs in its own thread while the test types. Its
  // results are read only after join.
  std::thread dialog([&] { ok = ConsoleUserPass(pty.Console(), user, pass); });
  pty.WaitFor("Username [old]: ");
  pty.Type("bob\n");
  // The password is typed only after its prompt has appeared; typed sooner, the terminal could
  // still echo it.
  std::string screen = pty.WaitFor("Password: ");
  pty.Type("s3cret\n");
  dialog.join();
  screen += pty.Screen();
  EXPECT_TRUE(ok);
  EXPECT_EQ(user, "bob");
  EXPECT_EQ(pass, "s3cret");
  // The echoed user name proves that typing does show up in the captured text, which gives the
  // missing password its meaning.
  EXPECT_NE(screen.find("bob"), std::string::npos);
  EXPECT_EQ(screen.find("s3cret"), std::string::npos);
  // The echo flag is read from the terminal itself, to see that the dialog restored it.
  termios now{};
  ASSERT_EQ(tcgetattr(pty.Terminal(), &now), 0);
  EXPECT_TRUE(now.c_lflag & ECHO);
}

TEST(AddDefaultExtension, AddsOnlyWhereTheFileHasNone) {
  struct Case {
    const char* Name;
    const char* Ext;
    const char* Expected;
  };
  // The extension may be given with or without its dot. A dot in a folder name does not count, so
  // dir.d/report still gets one. An empty name or an empty extension leaves the name as it is.
  const Case cases[] = {
      {"report", "txt", "report.txt"},
      {"report", ".txt", "report.txt"},
      {"report.csv", "txt", "report.csv"},
      {"dir.d/report", "txt", "dir.d/report.txt"},
      {"", "txt", ""},
      {"report", "", "report"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddDefaultExtension(c.Name, c.Ext), c.Expected) << c.Name << " " << c.Ext;
}

TEST(ChooseDialogMode, TerminalWithoutADisplayOrWhenAskedFor) {
  struct Case {
    const char* Ui;
    const char* Display;
    const char* Wayland;
    TDialogMode Expected;
  };
  // Either display variable is enough for a window, and an empty one counts as unset. The value
  // "console" overrides both, while an empty setting does not.
  const Case cases[] = {
      {nullptr, ":0", nullptr, TDialogMode::Window},
      {nullptr, nullptr, "wayland-0", TDialogMode::Window},
      {"", ":0", "", TDialogMode::Window},
      {nullptr, nullptr, nullptr, TDialogMode::Console},
      {nullptr, "", "", TDialogMode::Console},
      {"console", ":0", "wayland-0", TDialogMode::Console},
  };
  // Null is printed as "-", because a null character pointer must not be streamed.
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDialogMode(c.Ui, c.Display, c.Wayland), c.Expected)
        << (c.Display ? c.Display : "-") << " " << (c.Wayland ? c.Wayland : "-");
}

// The dialog routines in a child process whose standard input is [setUpInput]'s; the
// child's exit status is the question's answer, [err] receives its standard error.
int AskInChild(const std::function<void()>& setUpInput, std::string& err) {
  TPipe errors;
  // Forking confines the changed descriptors and the TARVO_UI setting to the child, so the test
  // process keeps its own.
  const pid_t child = fork();
  if (child == 0) {
    setUpInput();
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(errors.Write(), 2);
    setenv("TARVO_UI", "console", 1);
    // _exit skips the exit handlers and buffered output copied from the test process. The answers
    // are small enough for an exit status.
    _exit(AskDialog("Continue?"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Read after the child has ended, when its whole notice is in the pipe.
  err = Drain(errors.Read());
  // -1 stands for a child that did not exit normally and equals none of the answers.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Dialogs, StandardInputThatIsFedOrClosedNeverHangsTheRun) {
  std::string err;
  TPipe fed;
  // The waiting "y" must not be taken as consent: input that is no terminal gives No.
  WriteAll(fed.Write(), "y\n");
  EXPECT_EQ(AskInChild([&] { dup2(fed.Read(), 0); }, err), kResultNo);
  EXPECT_NE(err.find("No terminal to answer \"Continue?\": answered No"), std::string::npos);
  EXPECT_EQ(AskInChild([] { close(0); }, err), kResultNo);
  EXPECT_NE(err.find("answered No"), std::string::npos);
}

TEST(Dialogs, AskAtATerminalThroughStandardInput) {
  TPty pty;
  pty.Type("n\n");
  std::string err;
  EXPECT_EQ(AskInChild([&] { dup2(pty.Terminal(), 0); }, err), kResultNo);
  // The first child has used up its line, so the same terminal can answer the second one.
  pty.Type("y\n");
  EXPECT_EQ(AskInChild([&] { dup2(pty.Terminal(), 0); }, err), kResultYes);
}

}  // namespace
}  // namespace tarvo::platform
