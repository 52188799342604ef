// The test classes of app_tests, one entry each; every test file adds its class here.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

struct TTestClass {
  const char* Name;
  std::function<std::unique_ptr<QObject>()> Create;
};

std::vector<TTestClass>& TestClasses();

// In a test file: static const bool registered = RegisterTestClass<TestStartup>("TestStartup");
template <typename T>
bool RegisterTestClass(const char* name) {
  TestClasses().push_back({name, [] { return std::unique_ptr<QObject>(new T); }});
  return true;
}
