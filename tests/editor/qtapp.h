// The one QApplication that the widget tests of a binary share.
#pragma once

#include <QApplication>

namespace tarvo::editor::testing {

inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "editor_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

}  // namespace tarvo::editor::testing
