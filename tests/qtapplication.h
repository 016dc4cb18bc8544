// One offscreen Qt application for a whole test binary, shared by every widget test in it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

namespace tarvo::test {

// Made before the first test and destroyed after the last one, while everything Qt cleans up
// at its end still exists. Register it once per binary with AddQtApplication.
class QtApplication : public ::testing::Environment {
 public:
  explicit QtApplication(std::string programName) : FName(std::move(programName)) {}

  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  // Qt keeps the argument count and vector for the application's lifetime.
  std::string FName;
  int FArgc = 1;
  char* FArgv[2] = {FName.data(), nullptr};
  std::unique_ptr<QApplication> FApp;
};

// Registers the application of a test binary named [programName]; call it from one namespace
// scope initialiser of the binary.
inline ::testing::Environment* AddQtApplication(std::string programName) {
  return ::testing::AddGlobalTestEnvironment(new QtApplication(std::move(programName)));
}

}  // namespace tarvo::test
