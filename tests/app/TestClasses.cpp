/*
 * Keeps the list in a function-local static, so registrations from other files' static
 * initializers always find it built.
 */
#include "TestClasses.h"

std::vector<TTestClass>& TestClasses() {
  static std::vector<TTestClass> classes;
  return classes;
}
