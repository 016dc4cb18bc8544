// A main window with answered prompts, shown under the offscreen platform, for the command
// tests.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "editor/scripteditor.h"
#include "editor/umain.h"
#include "fakeprompts.h"

namespace tarvo::editor::testing {

// Gives each test a newly built, visible main window whose questions go to a FakePrompts, and a
// temporary folder for its files.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto prompts = std::make_unique<FakePrompts>();
    // Taken before the move below hands ownership to the window; the fixture only borrows the
    // object.
    prompts_ = prompts.get();
    window_ = std::make_unique<TfrmMain>(QStringList{}, std::move(prompts));
    window_->show();
  }

  ScriptEditor* edit() const { return window_->editor(); }
  template <typename T>
  T* child(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
  FakePrompts* prompts_ = nullptr;
  // Declared last, so it is destroyed before the folder.
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace tarvo::editor::testing
