// app_tests [CLASS] [QtTest options]: runs one test class of the desktop program, or all.
#include <QApplication>
#include <QTest>
#include <cstring>
#include <vector>

#include "CaptureDOS.h"
#include "TestClasses.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetProcessMessagesHandler([] { QCoreApplication::processEvents(); });
  // A first argument not starting with "-" names the one class to run, since QtTest options all
  // start with "-".
  const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  std::vector<char*> args = {argv[0]};
  // The class name is left out so that QTest::qExec sees only the program name and the options.
  for (int i = only ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
  int failed = 0;
  bool ran = false;
  for (const auto& entry : TestClasses()) {
    if (only && std::strcmp(only, entry.Name) != 0) continue;
    ran = true;
    auto test = entry.Create();
    // qExec returns nonzero when any test of the class failed; the sum only has to tell zero from
    // nonzero.
    failed += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  // A named class that matched no entry ends with code 2, apart from the 1 used for failures.
  if (!ran) {
    std::fprintf(stderr, "no test class named %s\n", only);
    return 2;
  }
  return failed == 0 ? 0 : 1;
}
